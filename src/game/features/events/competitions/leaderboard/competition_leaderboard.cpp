/*
 * Draws the scrolling list of rivals: the rows, the pinned copy of the player's row and the prize
 * tooltips. The outer view hands a Leaderboard and a context of services to the scroll,
 * GetLeaderboardArgs flattens them into one argument struct per row, and each row draws itself in
 * Initialize. Taps on a player travel back through the callback given to the row, while a tap on
 * the box is handled by the row itself. A row can be given new data, so its update methods switch
 * parts off as well as on.
 */
#include "game/features/events/competitions/leaderboard/competition_leaderboard.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/features/player/player_services.h"
#include "runtime/format.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

// Paired with WhenDisabled, so a row that is switched off and on again holds one subscription per
// button. Either button may be absent from a row's template.
void CompetitionEventBaseLeaderboardItemView::WhenEnabled() {
    if (_playerButton)
        _playerButton->OnClick.Subscribe(this, [this] { OnClickEvent(LeaderboardActionType::Player); });
    if (_boxButton)
        _boxButton->OnClick.Subscribe(this, &CompetitionEventBaseLeaderboardItemView::OnClickTooltip);
}

void CompetitionEventBaseLeaderboardItemView::WhenDisabled() {
    if (_playerButton)
        _playerButton->OnClick.Unsubscribe(this);
    if (_boxButton)
        _boxButton->OnClick.Unsubscribe(this);
}

// The order matters: _data is stored before UpdateText and UpdateAvatar, which read it, and
// _isLocalPlayer before UpdateInvisible. The last call lets a row that passes from the player to a
// rival become visible again.
void CompetitionEventBaseLeaderboardItemView::Initialize(const LeaderboardArgs& data,
                                                         std::function<void(LeaderboardItemArgs)> onClick) {
    _onClick = std::move(onClick);
    _isLocalPlayer = data.IsPlayer;
    _data = data;
    UpdateText();
    UpdateAvatar();
    UpdatePosition(data.Position);
    UpdateColors(_isLocalPlayer);
    UpdatePrizes(data.ResourceBundle, data.Position);
    UpdateInvisible();
}

void CompetitionEventBaseLeaderboardItemView::UpdateText() {
    _playerNameText->SetText(_data.PlayerName);
    _cupCountText->SetText(std::to_string(_data.CupCount));
    _playerPositionText->SetText(std::to_string(_data.Position));
}

void CompetitionEventBaseLeaderboardItemView::UpdateAvatar() {
    // The same avatar is kept, which spares destroying and spawning the animated one each time the
    // row is refreshed. An empty id does not count as a match, so a row without one is redrawn
    // every time.
    if (!_spawnedAvatarId.empty() && _spawnedAvatarId == _data.AvatarId)
        return;
    if (_spawnedAnimatedAvatar)
        _spawnedAnimatedAvatar->Destroy();
    // Cleared at once, because the new avatar may have no animation and the handle would go on
    // pointing to the destroyed node.
    _spawnedAnimatedAvatar = nullptr;
    _spawnedAvatarId = _data.AvatarId;
    _avatarImage->Sprite = _data.Avatar;
    if (_data.AnimatedAvatar) {
        _spawnedAnimatedAvatar = _data.AnimatedAvatar.Instantiate(NodeOf(_avatarImage));
        const float width = _spawnedAnimatedAvatar->Size().x;
        // Fits the animation to the width of the image: a frame of 120 and an avatar of 240 give
        // 0.5 on both axes, which keeps the proportions. An avatar with no width keeps its own
        // scale, as there is nothing to divide by.
        if (width > 0) {
            const float scale = NodeOf(_avatarImage)->Size().x / width;
            _spawnedAnimatedAvatar->SetLocalScale(Vec3(scale, scale, 0));
        }
    }
}

// A medal replaces the number for places 1 to 3, provided the config has a sprite for that place.
// With two sprites in PlaceBacks, place 3 falls back to its number. The sprites are indexed from
// 0, so place 1 takes the first.
void CompetitionEventBaseLeaderboardItemView::UpdatePosition(int position) {
    const bool medal = position >= 1 && position <= 3 && static_cast<int>(_itemConfig.PlaceBacks.size()) >= position;
    NodeOf(_placeImage)->SetActive(medal);
    NodeOf(_playerPositionText)->SetActive(!medal);
    if (medal)
        _placeImage->Sprite = _itemConfig.PlaceBacks[static_cast<size_t>(position - 1)];
}

void CompetitionEventBaseLeaderboardItemView::UpdateColors(bool isLocalProfile) {
    _playerNameText->Color = isLocalProfile ? _itemConfig.PlayerColor : _itemConfig.EnemyColor;
    _backgroundImage->Sprite = isLocalProfile ? _itemConfig.PlayerBackground : _itemConfig.EnemyBackground;
    _cupBackgroundImage->Sprite = isLocalProfile ? _itemConfig.PlayerCupBackground : _itemConfig.EnemyCupBackground;
}

void CompetitionEventBaseLeaderboardItemView::ShowPinnedBacking() {
    if (_pinnedBacking)
        _pinnedBacking->SetActive(true);
}

// At most one of the three prize slots is on. A single coin prize uses the gold slot, another
// single item the booster slot, and two or more items the box. An empty bundle, or a single
// avatar, shows none of them.
void CompetitionEventBaseLeaderboardItemView::UpdatePrizes(const Core::ResourceSystem::ResourceBundle& bundle,
                                                           int position) {
    const auto& cases = bundle.ResourceCases;
    const bool single = cases.size() == 1;
    // The first case is read only when there is exactly one, since front() on an empty list is
    // undefined.
    const ResourceType type = single ? cases.front().ResourceType : ResourceType::None;
    _goldObject->SetActive(single && type == ResourceType::Coins);
    _boosterObject->SetActive(single && type != ResourceType::Coins && type != ResourceType::Avatar);
    _boxObject->SetActive(cases.size() > 1);
    if (single && type == ResourceType::Coins) {
        _goldImage->Sprite = IconOf(type, position);
        _goldCountText->SetText(std::to_string(cases.front().Count));
    } else if (single && type != ResourceType::Avatar) {
        _boosterImage->Sprite = IconOf(type, position);
        _boosterCountText->SetText(Format("x{0}", cases.front().Count));
    } else if (cases.size() > 1) {
        _boxImage->Sprite = position == 1 ? _itemConfig.VioletBox : _itemConfig.YellowBox;
    }
}

// Only coins depend on the place: places 1 and 2 have tiers of their own and any other place takes
// the third. A type with no icon gives an empty sprite.
Sprite CompetitionEventBaseLeaderboardItemView::IconOf(ResourceType type, int place) const {
    switch (type) {
    case ResourceType::Coins:
        return place == 1 ? _itemConfig.GoldTier1 : place == 2 ? _itemConfig.GoldTier2 : _itemConfig.GoldTier3;
    case ResourceType::Bombs:
        return _itemConfig.Bomb;
    case ResourceType::Boomerangs:
        return _itemConfig.Boomerang;
    case ResourceType::Gloves:
        return _itemConfig.Glove;
    case ResourceType::Shuffle:
        return _itemConfig.Propeller;
    case ResourceType::FreeLives:
        return _itemConfig.Health;
    case ResourceType::Tickets:
        return _itemConfig.Tickets;
    default:
        return {};
    }
}

void CompetitionEventBaseLeaderboardItemView::SetInvisible(bool invisible) {
    _invisible = invisible;
    UpdateInvisible();
}

// Works through alpha, so the row keeps its place in the layout. The flag affects the player's row
// alone; a rival's row stays opaque even when it is set.
void CompetitionEventBaseLeaderboardItemView::UpdateInvisible() {
    _canvasGroup->Alpha = _invisible && _isLocalPlayer ? 0.f : 1.f;
}

// The vibration and sound come first and do not depend on there being a reward to show. The
// tooltip is started without being awaited, so the tap handler returns while it is up.
void CompetitionEventBaseLeaderboardItemView::OnClickTooltip() {
    if (const auto& context = _data.Context) {
        if (context->Vibrate)
            context->Vibrate->VibrateLight();
        if (context->SoundService)
            context->SoundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    }
    ShowTooltip();
}

Task<> CompetitionEventBaseLeaderboardItemView::ShowTooltip() {
    // A shared copy, so the context stays alive across the waits below even if the row is given
    // other data.
    const auto context = _data.Context;
    const auto& rewards = _data.ResourceBundle.ResourceCases;
    if (!context || !context->TooltipController || rewards.empty() || !_boxButton)
        co_return;
    // Built from the row's index, so each row has an id of its own: index 3 gives Competition_3.
    const std::string id = Format("Competition_{0}", _data.Index);
    // Looks for an avatar prize that the player has not opened yet. If there is none, this stays
    // empty and the plain rewards tooltip is shown; if several qualify, the last one looked up
    // stands.
    Ref<Core::Data::AvatarImageStorage> avatar;
    if (context->AvatarService)
        for (const ResourceCase& item : rewards)
            if (item.ResourceType == ResourceType::Avatar && item.Meta && !item.Meta->empty() &&
                !context->AvatarService->GetAvatarIsOpen(*item.Meta))
                avatar = context->AvatarService->GetAvatarImageStorage(*item.Meta);
    if (avatar) {
        const std::string text = context->Localization ? context->Localization->Localize("ui/dailyreward/07") : "";
        co_await context->TooltipController->ShowRewardsAndAvatarTooltip(id, avatar, rewards, text, NodeOf(_boxButton),
                                                                         Core::Tooltips::TooltipType::FireflyCell);
    } else {
        co_await context->TooltipController->ShowRewardsTooltip(id, rewards, NodeOf(_boxButton)->Position(),
                                                                Core::Tooltips::TooltipType::FireflyCell);
    }
}

void CompetitionEventBaseLeaderboardItemView::OnClickEvent(LeaderboardActionType type) {
    if (_onClick)
        _onClick(LeaderboardItemArgs{type, _data});
}

// The index is the row count before the push, so it runs 0, 1, 2 in the order of Players, and
// OnPlayerClick later scrolls by it. The braces fill LeaderboardArgs by position, so a field added
// there has to be matched here.
std::vector<LeaderboardArgs> CompetitionLeaderboardScroll::GetLeaderboardArgs(const Leaderboard& leaderboard) const {
    std::vector<LeaderboardArgs> rows;
    for (const LeaderboardPlayer& player : leaderboard.Players)
        rows.push_back({static_cast<int>(rows.size()), player.PlayerName, player.Position, player.CupsCount,
                        player.IsPlayer, _context, player.ResourceBundle, player.AnimatedAvatar, player.Avatar,
                        player.AvatarId});
    return rows;
}

// Uses the first item the list holds and does nothing when the list has no rows yet.
Task<> CompetitionLeaderboardScroll::ShowAvatarTooltip() {
    const auto items = Items();
    if (items.empty() || !items.front())
        co_return;
    co_await items.front()->ShowTooltip();
}

// The stored value and the node shift by the same amount, so both describe the same edge. The
// popup passes -168 when the list grows and 168 when it shrinks back, which cancel out.
void CompetitionLeaderboardScroll::AddOffsetToBottomAnchor(int value) {
    _bottomAnchorValue += static_cast<float>(value);
    if (_bottomAnchor)
        _bottomAnchor->SetAnchoredPosition(_bottomAnchor->AnchoredPosition() + Vec2(0, value));
}

// IsEndDrag splits the two events. Once it is true, OnScrollChange needs a speed of at least 500,
// so a slow drift raises neither event. While it is false, OnEndDrag is raised on each change at
// any speed.
void CompetitionLeaderboardScroll::OnScrollChanged() {
    if (!_scrollRect)
        return;
    if (glm::length(_scrollRect->Velocity) >= 500 && IsEndDrag())
        OnScrollChange.Invoke();
    if (!IsEndDrag())
        OnEndDrag.Invoke();
    Ranked::OnScrollChanged();
}

// The result stage handles offsets up to the top anchor itself and leaves the rest to the base.
// With a top of 0 and a result value of -900, an offset of -1000 shows the copy at the bottom
// anchor, -400 hides it and 50 goes to the base.
void CompetitionLeaderboardScroll::PlaceCopy(float offset) {
    // The claim button lies outside the list here, so in the result stage too the copy stays flush with the bottom.
    if (_isResultStage && offset <= _topAnchorValue && offset < _bottomAnchorResultStateValue)
        ShowCopyUnder(_bottomAnchor, false);
    else if (_isResultStage && offset <= _topAnchorValue)
        HideCopy();
    else
        Ranked::PlaceCopy(offset);
}

Task<> CompetitionEventLeaderboardScrollView::Initialize(std::shared_ptr<const LeaderboardContext> context,
                                                         Leaderboard leaderboard) {
    // The context comes first because the rows copy it when their arguments are built; set later,
    // it would leave them without sound, vibration and tooltips.
    _leaderboardScroll->SetContext(std::move(context));
    // Passed without a move, since the same data is needed again after the pause.
    _leaderboardScroll->Initialize([this](const LeaderboardItemArgs& args) { OnPlayerClick(args); }, leaderboard);
    // The rows stand still for half a second before the move starts. The destroy token covers both
    // waits, so they end with the view.
    co_await Delay(0.5f, DestroyToken());
    co_await _leaderboardScroll->RenderMovePositionIncreasing(std::move(leaderboard), DestroyToken());
}

// Brings index 4, the fifth row, into view and waits a moment before the tooltip, which takes its
// position from the box at the time it opens.
Task<> CompetitionEventLeaderboardScrollView::ShowAvatarTooltip() {
    _leaderboardScroll->ScrollToCell(4, false);
    co_await Delay(0.2f, DestroyToken());
    co_await _leaderboardScroll->ShowAvatarTooltip();
}

// Only a tap on the player's own row acts, and it scrolls the list to that row. Taps on rivals are
// ignored without a sound.
void CompetitionEventLeaderboardScrollView::OnPlayerClick(const LeaderboardItemArgs& args) {
    if (args.Type != LeaderboardActionType::Player || !args.Data.IsPlayer)
        return;
    if (args.Data.Context && args.Data.Context->SoundService)
        args.Data.Context->SoundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    _leaderboardScroll->ScrollToCell(args.Data.Index, true);
}

REGISTER_TYPE(CupLeaderboardItem);
REGISTER_TYPE(DiamondLeaderboardItem);
REGISTER_TYPE(FireflyEventLeaderboardItemView);
REGISTER_TYPE(CompetitionLeaderboardScroll);
REGISTER_TYPE(CompetitionEventLeaderboardScrollView);

}
