#pragma once

#include "game/features/events/competitions/leaderboard/leaderboard_records.h"
#include "game/features/events/competitions/leaderboard/simple_scroll.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

/// A leaderboard list with what every leaderboard of the game does on top of the plain list: a copy of the player's
/// row that stays at the list's top or bottom edge while the row is out of sight, and, when the player's place rose
/// since it was last shown, an opening at the old place with the copy in the middle, which glides to the new place
/// after a second. `TU` is the row view: `Initialize`, `SetInvisible` and `IsLocalPlayer`.
template <class TU>
class RankedLeaderboardScroll : public SimpleScroll<LeaderboardArgs, LeaderboardItemArgs, TU> {
    using List = SimpleScroll<LeaderboardArgs, LeaderboardItemArgs, TU>;

public:
    /// Builds the rows and stages the glide; `LeaderboardStorage` holds the cells of the new and the old place.
    void Initialize(std::function<void(LeaderboardItemArgs)> onClick, const Leaderboard& leaderboard) {
        _onClick = onClick;
        WhenInitialized(leaderboard);
        const bool improved = LeaderboardStorage::CurrentPosition < LeaderboardStorage::LastPosition;
        const int players = static_cast<int>(leaderboard.Players.size());
        const int cell =
            std::clamp(improved ? LeaderboardStorage::LastPosition : LeaderboardStorage::CurrentPosition, 0, players);
        if (improved)
            this->_scrollRect->Movement = ScrollMovement::Unrestricted;
        List::Initialize(GetLeaderboardArgs(leaderboard), std::move(onClick), cell);
        if (improved && this->IsScrollable()) {
            _isPlaceIncreasing = true;
            InitializeLeaderboardItem();
            ShowCopyUnder(_middleAnchor, false);
            SetItemsInvisible(true);
            return;
        }
        this->_scrollRect->Movement = ScrollMovement::Elastic;
        _hasRenderPositionIncreasing = false;
        OnScrollChanged();
    }

    /// The glide, a second after the list was built; nothing when the place did not rise.
    Task<> RenderMovePositionIncreasing(Leaderboard leaderboard, CancellationToken token) {
        if (!_hasRenderPositionIncreasing)
            co_return;
        co_await Delay(0.5f, token);
        const int place = leaderboard.CurrentPosition;
        this->SimpleScrollBase::ScrollToCell(std::clamp(place, 0, static_cast<int>(leaderboard.Players.size())), true,
                                             _timePositionIncreasing);
        co_await Delay(_timePositionIncreasing + 0.1f, token);
        this->_scrollRect->Movement = ScrollMovement::Elastic;
        SetItemsInvisible(false);
        _isPlaceIncreasing = false;
        LeaderboardStorage::LastPosition = place;
        const auto items = this->Items();
        if (std::ranges::any_of(items, [](const auto& item) { return item && item->IsLocalPlayer(); }))
            co_await Delay(0.5f, token);
    }

    /// The copy of the player's row, while it is shown.
    Handle<TU> PinnedCopy() const {
        return _leaderboardItem && NodeOf(_leaderboardItem)->IsActiveSelf() ? _leaderboardItem : nullptr;
    }

    FIELDS_AFTER(SimpleScrollBase, _timePositionIncreasing, _bottomAnchor, _middleAnchor, _topAnchor, _topAnchorValue,
                 _bottomAnchorValue);

protected:
    virtual std::vector<LeaderboardArgs> GetLeaderboardArgs(const Leaderboard& leaderboard) const = 0;
    virtual void WhenInitialized(const Leaderboard&) {}
    /// The copy's own look, after it was filled.
    virtual void DressCopy(TU&) {}
    /// Where the copy goes while the player's row lies `offset` from the window's top (up is positive).
    virtual void PlaceCopy(float offset) {
        if (offset > _topAnchorValue)
            ShowCopyUnder(_topAnchor, false);
        else if (offset < _bottomAnchorValue)
            ShowCopyUnder(_bottomAnchor, false);
        else
            HideCopy();
    }

    void OnScrollChanged() override {
        if (_isPlaceIncreasing)
            return;
        if (!this->IsScrollable()) {
            HideCopy();
            return;
        }
        const auto& rows = this->Data();
        const auto player = std::ranges::find_if(rows, &LeaderboardArgs::IsPlayer);
        if (player == rows.end())
            return;
        InitializeLeaderboardItem();
        PlaceCopy(this->Anchors()[static_cast<size_t>(player - rows.begin())].y + this->_scrollRect->Offset().y);
    }

    void ShowCopyUnder(Borrowed<Node> parent, bool needChangeAnchor) {
        if (!_leaderboardItem || !parent)
            return;
        const Handle<Node> root = NodeOf(_leaderboardItem);
        root->SetParent(parent, Keep::Local);
        if (needChangeAnchor) {
            root->SetAnchors({0.5f, 0}, {0.5f, 0});
            root->SetAnchoredPosition({0, 150});
        }
        _leaderboardItem->SetActive(true);
    }
    void HideCopy() {
        if (_leaderboardItem)
            _leaderboardItem->SetActive(false);
    }

    float _timePositionIncreasing = 1;
    Handle<Node> _bottomAnchor;
    Handle<Node> _middleAnchor;
    Handle<Node> _topAnchor;
    float _topAnchorValue = 0;
    float _bottomAnchorValue = -600;

private:
    void InitializeLeaderboardItem() {
        const auto& rows = this->Data();
        const auto player = std::ranges::find_if(rows.rbegin(), rows.rend(), &LeaderboardArgs::IsPlayer);
        if (player == rows.rend())
            return;
        if (!_leaderboardItem)
            _leaderboardItem = this->_prefab.template Instantiate<TU>(_topAnchor);
        _leaderboardItem->Initialize(*player, _onClick);
        const Handle<Node> root = NodeOf(_leaderboardItem);
        root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        root->SetAnchoredPosition({0, 0});
        DressCopy(*_leaderboardItem);
    }

    void SetItemsInvisible(bool invisible) {
        for (const auto& item : this->Items())
            if (item)
                item->SetInvisible(invisible);
    }

    Handle<TU> _leaderboardItem;
    bool _isPlaceIncreasing = false;
    bool _hasRenderPositionIncreasing = true;
    std::function<void(LeaderboardItemArgs)> _onClick;
};

}
