/*
 * Declares a small chain around the ranked list. The controller makes the records and a fresh
 * view, the view owns the callback and the timing, the scroll turns records into row arguments,
 * and the row views draw them. Taps travel the other way, from row to view, which may scroll the
 * list in answer.
 */
#pragma once

#include "game/features/events/competitions/leaderboard/ranked_scroll.h"

namespace Pelagrin {
class Button;
class CanvasGroup;
class Image;
class Text;
}

/// The list's own sample: a hundred placeholder players, the rank glide and the pinned row, rebuilt by a button.
namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

class LeaderboardItem final : public SimpleScrollItem<LeaderboardArgs, LeaderboardItemArgs> {
public:
    bool IsLocalPlayer() const { return _isLocalPlayer; }
    // Runs again whenever the view is given another row, so it has to overwrite everything the
    // previous row left.
    void Initialize(const LeaderboardArgs& data, std::function<void(LeaderboardItemArgs)> onClick) override;
    void SetInvisible(bool invisible);

    FIELDS(_playerButton, _playerNameText, _playerPositionText, _imageButton, _canvasGroup);

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void UpdateInvisible();

    Handle<Button> _playerButton;
    Handle<Text> _playerNameText;
    Handle<Text> _playerPositionText;
    Handle<Image> _imageButton;
    Handle<CanvasGroup> _canvasGroup;
    // Set by the list for the length of the glide and kept when the view is refilled.
    bool _invisible = false;
    bool _isLocalPlayer = false;
    LeaderboardArgs _data;
    std::function<void(LeaderboardItemArgs)> _onClick;
};

class LeaderboardScroll final : public RankedLeaderboardScroll<LeaderboardItem> {
public:
    // Hides the base method of the same name, so the call inside must name SimpleScrollBase.
    void ScrollToCell(int index) { SimpleScrollBase::ScrollToCell(index, true, 0.5f); }

private:
    std::vector<LeaderboardArgs> GetLeaderboardArgs(const Leaderboard& leaderboard) const override;
};

class LeaderboardView final : public Component {
public:
    Task<> Initialize(Leaderboard leaderboard);
    Handle<LeaderboardScroll> Scroll() const { return _leaderboardScroll; }

    FIELDS(_leaderboardScroll);

private:
    void OnPlayerClick(const LeaderboardItemArgs& args);

    Handle<LeaderboardScroll> _leaderboardScroll;
};

/// Fills the sample list with placeholder players, anew at each tap of its button.
class LeaderboardController final : public Component {
public:
    static constexpr int PlayersCount = 100;

    void Reload();
    Handle<LeaderboardView> View() const { return _view; }

    FIELDS(_reloadButton, _parent, _leaderboardViewPrefab, _currentPosition, _lastPosition);

private:
    void WhenEnabled() override;
    void WhenDisabled() override;

    Handle<Button> _reloadButton;
    Handle<Node> _parent;
    Template _leaderboardViewPrefab;
    // Cells count from the top, so a current value below the last one is a rise and starts the
    // glide.
    int _currentPosition = 25;
    int _lastPosition = 75;
    Handle<LeaderboardView> _view;
};

}
