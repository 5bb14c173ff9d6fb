/*
 * Turns a bundle of rewards into icons at scale 0, then reveals them. SpawnRewards must run before
 * PlayAnimation, because it fills _spawnedRewards and _haveNoAds, from which the clip's name is
 * built. Icons come from two sources: MakeIcon instantiates them from templates, and callers may
 * lend existing ones. Both kinds pass through AddIcon, which gives them the names that clips
 * address. GrowInGrid takes over when no clip has the wanted name.
 */
#include "game/components/rewards/gift_rewards_flight.h"

#include "engine/tween/tween.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/player/player_services.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

REGISTER_TYPE(StoryRoadmapGiftRewardsFlight);

void StoryRoadmapGiftRewardsFlight::SpawnRewards(const ResourceBundle& resourceBundle,
                                                 const AdditionalResourceList& additionalResources) {
    // The cap binds lent icons alone: with five made icons one lent icon still gets in, while made
    // icons are not cut off at six.
    constexpr int MostIconsWithLentOnes = 6;
    const auto lent = additionalResources.value_or(std::vector<AdditionalResourceModel>());
    std::vector<ResourceCase> rewards = resourceBundle.ResourceCases;
    const auto isNoAds = [](const ResourceCase& reward) { return reward.ResourceType == ResourceType::NoAds; };
    _haveNoAds = std::ranges::any_of(rewards, isNoAds);
    // Moves no-ads to the front and keeps the order of the rest, so a no-ads icon made here
    // becomes "Reward1".
    std::ranges::stable_partition(rewards, isNoAds);
    for (const AdditionalResourceModel& model : lent)
        std::erase_if(rewards,
                      [&](const auto& reward) { return reward.ResourceType == model.ResourceCase.ResourceType; });

    // The pieces of the totem look alike: they come as one gift that says how many.
    const auto isPiece = [](const ResourceCase& reward) { return reward.ResourceType == ResourceType::MegaBooster; };
    if (const auto first = std::ranges::find_if(rewards, isPiece); first != rewards.end()) {
        // The search restarts after each erase, since erasing invalidates iterators from that
        // point on; `first` lies before it and stays valid. Counts of 1, 2 and 1 become 3, then 4,
        // in the first case.
        for (auto other = std::find_if(std::next(first), rewards.end(), isPiece); other != rewards.end();
             other = std::find_if(std::next(first), rewards.end(), isPiece)) {
            first->Count += other->Count;
            rewards.erase(other);
        }
    }
    for (const ResourceCase& reward : rewards) {
        if (const Handle<StoryRoadmapRewardIcon> icon = MakeIcon(reward))
            AddIcon(*icon, reward);
    }
    for (const AdditionalResourceModel& model : lent) {
        if (Count(_spawnedRewards) >= MostIconsWithLentOnes)
            break;
        // The lent icon itself moves here, not a copy. RewardPanelView::ReleaseAdditionalItems
        // later returns it to its parent.
        model.ResourceItemIcon->GetNode().SetParent(GetNode(), Keep::World);
        AddIcon(*model.ResourceItemIcon, model.ResourceCase);
    }
}

Handle<StoryRoadmapRewardIcon> StoryRoadmapGiftRewardsFlight::MakeIcon(const ResourceCase& reward) {
    const bool isAvatar = reward.ResourceType == ResourceType::Avatar;
    const Template iconTemplate = TemplateOf(reward.ResourceType);
    // An avatar is judged by its Meta and its Count is ignored; other kinds need a Count other
    // than 0. Testing before instantiating leaves no stray node behind, and lets the avatar branch
    // below dereference Meta.
    if (!iconTemplate || (isAvatar ? reward.Meta.value_or("").empty() : reward.Count == 0))
        return nullptr;

    const auto icon = iconTemplate.Instantiate<StoryRoadmapRewardIcon>(GetNode());
    if (isAvatar) {
        if (const auto avatar = _avatarService->GetAvatarImageStorage(*reward.Meta))
            icon->SetupAvatar(*avatar);
    } else if (reward.ResourceType == ResourceType::MegaBooster) {
        // If there is no sprite, the template's own picture stays.
        if (const Sprite part = _megaBoosterConfigAsset->PreviousOpenPartIcon(*_megaBoosterService))
            icon->SetupImage(part);
    }
    return icon;
}

Template StoryRoadmapGiftRewardsFlight::TemplateOf(ResourceType type) const {
    using enum ResourceType;
    const OrderedMap<ResourceType, Template> templates{
        {Coins, _coinsTemplate},          {Bombs, _bombTemplate},
        {Boomerangs, _boomerangTemplate}, {Gloves, _gloveTemplate},
        {Shuffle, _propellerTemplate},    {Avatar, _avatarTemplate},
        {NoAds, _noAdsTemplate},          {Energy, _energyTemplate},
        {Puzzle, _puzzleTemplate},        {MegaBooster, _megaboosterTemplate},
        {FreeLives, _heartTemplate},      {Tickets, _storySpecialTicketsTemplate},
    };
    return templates.GetOrDefault(type);
}

void StoryRoadmapGiftRewardsFlight::AddIcon(StoryRoadmapRewardIcon& icon, const ResourceCase& reward) {
    _spawnedRewards.emplace_back(&icon.GetNode());
    // The icon is already in the list, so numbering starts at 1.
    icon.GetNode().SetName(Format("Reward{0}", Count(_spawnedRewards)));
    // Virtual: a no-ads icon writes its own wording.
    icon.SetupText(reward, *_localization);
    icon.GetNode().SetLocalScale(0);
}

Task<> StoryRoadmapGiftRewardsFlight::PlayAnimation() {
    // Three icons with no-ads among the rewards give "Gift3ItemsNoAds" followed by the postfix.
    const std::string clip = Format(_haveNoAds ? "Gift{0}ItemsNoAds{1}" : "Gift{0}Items{1}", Count(_spawnedRewards),
                                    _additionalPostfixAnimationName);
    const Handle<Animation> animation = GetComponent<Animation>();
    if (!animation->HasClip(clip))
        return GrowInGrid();
    animation->Play(clip);
    return Delay(animation->Length(clip));
}

Task<> StoryRoadmapGiftRewardsFlight::GrowInGrid() {
    constexpr float Duration = 0.45f;
    const int count = Count(_spawnedRewards);
    // With no icons, columns would be 0 and the row count below would divide by zero.
    if (count == 0)
        return {};
    const Vec2 room = _gridSize / _cellSize;
    // Picks a column count that suits the room's proportions. Seven icons in a room of 3 by 2
    // cells: sqrt(7 * 3 / 2) is 3.24, so 4 columns and 2 rows. The fit is then 0.75 by 1, and the
    // scale 0.75; it is capped at 1, so icons shrink but never grow past their normal size.
    const auto columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * room.x / room.y)));
    const int rows = (count + columns - 1) / columns;
    const Vec2 fit = room / Vec2(columns, rows);
    const float scale = std::min({1.0f, fit.x, fit.y});

    for (int index = 0; index < count; ++index) {
        const int row = index / columns;
        // Centres each row by the icons it really holds. Of seven icons in 4 columns, the last row
        // holds 3, so its middle is 1 and its cells lie at -1, 0 and 1, while the full row runs
        // from -1.5 to 1.5.
        const Vec2 middle = Vec2(std::min(columns, count - row * columns) - 1, rows - 1) / 2.0f;
        // Flips y so that the first row gets the greatest y.
        const Vec2 cell = (Vec2(index % columns, row) - middle) * Vec2(1, -1);
        _spawnedRewards[index]->SetAnchoredPosition(_gridCenter + cell * _cellSize * scale);
        Tweens::Scale(_spawnedRewards[index], scale, Duration).SetEase(Ease::OutBack);
    }
    return Delay(Duration);
}

}
