/*
 * Drives the ranked list with made-up players. A reload sets the two places in LeaderboardStorage,
 * creates a view and hands it the records; the view builds the list at once and asks for the glide
 * half a second later. Rows send their taps back through the callback that the view gave the list.
 */
#include "game/features/events/competitions/leaderboard/leaderboard_sample.h"

#include "core/logging/log.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

void LeaderboardItem::WhenEnabled() {
    _playerButton->OnClick.Subscribe(this, [this] {
        // Both members are read at the tap, so a view reused for another row reports the one it
        // shows now.
        if (_onClick)
            _onClick(LeaderboardItemArgs{LeaderboardActionType::Player, _data});
    });
}

void LeaderboardItem::WhenDisabled() {
    _playerButton->OnClick.Unsubscribe(this);
}

void LeaderboardItem::Initialize(const LeaderboardArgs& data, std::function<void(LeaderboardItemArgs)> onClick) {
    _onClick = std::move(onClick);
    _data = data;
    _isLocalPlayer = data.IsPlayer;
    _playerPositionText->SetText(Format("{0}", data.Position));
    _playerNameText->SetText(data.PlayerName);
    _imageButton->Color = _isLocalPlayer ? Color(0, 1, 0, 1) : Color(0.5f, 0.5f, 0.5f, 1);
    // The view may have held another player's row before, so its alpha is worked out again.
    UpdateInvisible();
}

void LeaderboardItem::SetInvisible(bool invisible) {
    _invisible = invisible;
    UpdateInvisible();
}

void LeaderboardItem::UpdateInvisible() {
    // The list passes the flag to all its views, but only the player's own row fades; the others
    // stay at 1.
    _canvasGroup->Alpha = _invisible && _isLocalPlayer ? 0.f : 1.f;
}

std::vector<LeaderboardArgs> LeaderboardScroll::GetLeaderboardArgs(const Leaderboard& leaderboard) const {
    const auto context = std::make_shared<const LeaderboardContext>();
    std::vector<LeaderboardArgs> rows;
    for (const LeaderboardPlayer& player : leaderboard.Players) {
        const int index = static_cast<int>(rows.size());
        // The index decides, not the record's IsPlayer; a CurrentPosition outside the list marks
        // no row, and then no copy is pinned.
        const bool you = index == leaderboard.CurrentPosition;
        rows.push_back({.Index = index,
                        .PlayerName = you ? "YOU" : player.PlayerName,
                        .Position = player.Position,
                        .CupCount = 10,
                        .IsPlayer = you,
                        .Context = context,
                        .AvatarId = player.AvatarId});
    }
    return rows;
}

Task<> LeaderboardView::Initialize(Leaderboard leaderboard) {
    _leaderboardScroll->Initialize([this](const LeaderboardItemArgs& args) { OnPlayerClick(args); }, leaderboard);
    // Destroying the view cancels this wait and the glide.
    co_await Delay(0.5f, DestroyToken());
    co_await _leaderboardScroll->RenderMovePositionIncreasing(std::move(leaderboard), DestroyToken());
}

void LeaderboardView::OnPlayerClick(const LeaderboardItemArgs& args) {
    if (args.Type != LeaderboardActionType::Player)
        return;
    // The pinned copy shares this callback, so tapping it also scrolls the list.
    if (args.Data.IsPlayer)
        _leaderboardScroll->ScrollToCell(args.Data.Position);
    else
        Log::Event::Info("Click player: {0}", args.Data.Position);
}

void LeaderboardController::WhenEnabled() {
    _reloadButton->OnClick.Subscribe(this, &LeaderboardController::Reload);
}

void LeaderboardController::WhenDisabled() {
    _reloadButton->OnClick.Unsubscribe(this);
}

void LeaderboardController::Reload() {
    if (_view)
        NodeOf(_view)->DestroyNow();
    Leaderboard leaderboard{.CurrentPosition = _currentPosition};
    for (int index = 0; index < PlayersCount; ++index)
        leaderboard.Players.push_back({.PlayerName = Format("Orrick {0}", index), .Position = index});
    // The list's Initialize reads both, so they are set first: with 25 and 75 it opens at 75 and
    // glides to 25. The glide then overwrites LastPosition, and setting it again here lets the
    // next reload replay it.
    LeaderboardStorage::CurrentPosition = _currentPosition;
    LeaderboardStorage::LastPosition = _lastPosition;
    _view = _leaderboardViewPrefab.Instantiate<LeaderboardView>(_parent);
    _view->Initialize(std::move(leaderboard));
}

REGISTER_TYPE(LeaderboardItem);
REGISTER_TYPE(LeaderboardScroll);
REGISTER_TYPE(LeaderboardView);
REGISTER_TYPE(LeaderboardController);

}
