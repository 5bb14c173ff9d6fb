/*
 * Shows a long list with few row views. BuildLayout works out an anchor for each slot and rents
 * just enough views to cover the window; from then on Refill moves views that left the window to
 * slots ahead or behind and fills those that come into sight. Drags, jumps and tweens all change
 * the scroll offset, after which Refill must run before OnScrollChanged. Views go back to a pool
 * on Clear and are rented again by the next build.
 */
#include "game/features/events/competitions/leaderboard/simple_scroll.h"

#include "runtime/loop.h"

#include <cmath>

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

void SimpleScrollBase::WhenEnabled() {
    if (_scrollRect) {
        _scrollRect->Horizontal = _isHorizontal;
        _scrollRect->Vertical = !_isHorizontal;
        _scrollRect->OnScrolled.Subscribe(this, &SimpleScrollBase::OnScrolled);
        _scrollRect->OnPressed.Subscribe(this, &SimpleScrollBase::OnPressed);
    }
}

void SimpleScrollBase::WhenDisabled() {
    _snap.Cancel();
    if (_scrollRect) {
        _scrollRect->OnScrolled.Unsubscribe(this);
        _scrollRect->OnPressed.Unsubscribe(this);
    }
    // Enabling does not build the rows again, so a list that was disabled stays empty until it is
    // given its data anew.
    Clear();
}

void SimpleScrollBase::WhenDestroyed() {
    _snap.Cancel();
    _scrollTweener.Kill();
    for (const auto& idle : _pool)
        if (idle)
            idle->Root()->Destroy();
    _pool.clear();
}

void SimpleScrollBase::Update() {
    if (!_scrollRect)
        return;
    if (_scrollRect->IsDragging()) {
        // _isEndDrag turns the polled state into single events: the tween and the snap stop once
        // as a drag begins, and OnEndDrag runs once after it ends.
        if (_isEndDrag) {
            _scrollTweener.Kill();
            _snap.Cancel();
        }
        _isEndDrag = false;
    } else if (!_isEndDrag) {
        _isEndDrag = true;
        OnEndDrag();
        if (_isAutoSnapping) {
            _scrollTweener.Kill();
            SnapAfterDrag(_snap.Restart(DestroyToken()));
        }
    }
}

void SimpleScrollBase::OnPressed() {
    // A touch takes the list over at once, before it has become a drag.
    _scrollTweener.Kill();
    _snap.Cancel();
}

void SimpleScrollBase::OnScrolled() {
    Refill();
    OnScrollChanged();
}

void SimpleScrollBase::Clear() {
    for (const auto& item : _items) {
        if (!item)
            continue;
        item->SetActive(false);
        item->Slot = -1;
        _pool.push_back(item);
    }
    _scrollTweener.Kill();
    _snap.Cancel();
    _anchors.clear();
    _items.clear();
    _bufferItemsCount = 0;
    ForgetData();
}

// Pooled views that were destroyed meanwhile are skipped. The parent is used for a new view only;
// a pooled one stays where it was.
Handle<SimpleScrollItemBase> SimpleScrollBase::Rent(Borrowed<Node> parent) {
    while (!_pool.empty()) {
        Handle<SimpleScrollItemBase> idle = _pool.back();
        _pool.pop_back();
        if (!idle)
            continue;
        idle->SetActive(true);
        idle->Root()->SetLocalScale(1);
        return idle;
    }
    return _prefab.Instantiate<SimpleScrollItemBase>(parent);
}

// Appends to _anchors and _items, so both must be empty on entry, as Clear leaves them.
void SimpleScrollBase::BuildLayout(int idx) {
    const Handle<Node> content = _scrollRect->Content;
    const int count = Count();
    const Handle<SimpleScrollItemBase> first = Rent(content);
    _rowSize = first->Root()->Size();
    if (_isAutoSize && _rowSize.x > 0) {
        // The height follows the width to keep the prefab's proportions: a 200 by 50 row widened
        // to 300 becomes 75 high.
        const float width = std::max(0.f, content->Size().x - _left - _right - _columnSpacing);
        _rowSize = {width, _rowSize.y * width / _rowSize.x};
    }
    // Needs the final row width, so it comes after the automatic size: a 300 wide row in a 400
    // wide window gets margins of 50.
    if (_isAutoPadding)
        _left = _right = (WindowWidth() - _rowSize.x) / 2;
    const float gaps = static_cast<float>(std::max(0, count - 1));
    if (_isHorizontal) {
        content->SetSize(
            {_left + static_cast<float>(count) * _rowSize.x + gaps * _columnSpacing + _right, content->Size().y});
        for (int slot = 0; slot < count; ++slot)
            _anchors.emplace_back(_left + static_cast<float>(slot) * Pitch() + _rowSize.x / 2,
                                  -(_top + _rowSize.y / 2));
    } else {
        content->SetSize(
            {content->Size().x, _top + static_cast<float>(count) * _rowSize.y + gaps * _spacing + _bottom});
        // Rows hang from the content's top centre, between the side margins.
        for (int slot = 0; slot < count; ++slot)
            _anchors.emplace_back((_left - _right) / 2, -(_top + static_cast<float>(slot) * Pitch() + _rowSize.y / 2));
    }

    // The extra view covers a row cut at both edges: a window of 600 with a pitch of 110 gives 6 +
    // 1 = 7 views. A shorter list gets one view per row.
    const int buffer = std::min(count, static_cast<int>(std::ceil(WindowLength() / std::max(1.f, Pitch()))) + 1);
    for (int slot = 0; slot < buffer; ++slot) {
        const Handle<SimpleScrollItemBase> item = slot == 0 ? first : Rent(content);
        const Handle<Node> root = item->Root();
        if (_isHorizontal)
            root->SetAnchors({0, 1}, {0, 1});
        else
            root->SetAnchors({0.5f, 1}, {0.5f, 1});
        if (_isAutoSize)
            root->SetSize(_rowSize);
        root->SetAnchoredPosition(_anchors[static_cast<size_t>(slot)]);
        item->Slot = slot;
        // Refill fills only inactive views, so each one starts switched off.
        item->SetActive(false);
        _items.push_back(item);
    }
    _bufferItemsCount = buffer;
    ScrollToCell(idx, false);
    // ScrollToCell does nothing for an index outside the list, and the views would then stay off
    // without this call.
    Refill();
}

void SimpleScrollBase::Refill() {
    // A pass moves a view by one round of the views at most; a long jump or a fast glide needs a few.
    const int rounds = static_cast<int>(_anchors.size()) / std::max(1, _bufferItemsCount) + 1;
    // With 100 rows and 7 views the limit is 15 passes. The loop ends at the first pass that moves
    // nothing, which also fills the views moved just before it.
    for (int round = 0; round < rounds && RefillPass(); ++round) {
    }
}

bool SimpleScrollBase::RefillPass() {
    if (_items.empty())
        return false;
    const int count = static_cast<int>(_anchors.size());
    const int buffer = _bufferItemsCount;
    // The window along the list: a vertical one keeps a row that is less than half out of sight above it.
    const float offset = _isHorizontal ? _scrollRect->Offset().x : _scrollRect->Offset().y;
    const float start = _isHorizontal ? offset : offset - _rowSize.y / 2;
    const float end = offset + WindowLength();
    bool moved = false;
    for (const auto& item : _items) {
        if (!item)
            continue;
        const int slot = item->Slot;
        const float low = _isHorizontal ? item->MinX() : item->MinY();
        const float high = _isHorizontal ? item->MaxX() : item->MaxY();
        // Slots change by the number of views, so with 7 views the one at slot 2 goes to 9. Two
        // views therefore never share a slot, and the bounds keep each slot inside the list.
        const bool forward = high < start && slot + buffer < count;
        const bool back = low > end && slot - buffer >= 0;
        const bool visible = low < end && high > start;
        if (visible && !item->Active()) {
            Fill(*item, slot);
            item->SetActive(true);
        } else if (!visible && item->Active()) {
            item->SetActive(false);
        }
        // A view that moves was out of sight and is off by now; the next pass checks it at its new
        // place and fills it there.
        if (forward || back) {
            item->Slot = slot + (forward ? buffer : -buffer);
            item->Root()->SetAnchoredPosition(_anchors[static_cast<size_t>(item->Slot)]);
            moved = true;
        }
    }
    return moved;
}

// A vertical list centres the row before idx: for idx 5, a row centre at -500 in a window 600 high
// gives 500 - 300 = 200. Indexes 0 and 1 both mean the first row. A horizontal list moves one
// pitch per index instead.
float SimpleScrollBase::CellOffset(int idx) const {
    const float target = _isHorizontal
                             ? static_cast<float>(idx) * Pitch()
                             : std::abs(_anchors[static_cast<size_t>(std::max(0, idx - 1))].y) - WindowHeight() / 2;
    // Only the rank animation, which holds the list still, may take the content past its ends.
    if (_scrollRect->Movement == ScrollMovement::Unrestricted)
        return target;
    const Vec2 most = _scrollRect->MaximumOffset();
    return std::clamp(target, 0.f, _isHorizontal ? most.x : most.y);
}

// Clamping gives several cells near the ends the same offset; the strict comparison then keeps the
// lowest index.
int SimpleScrollBase::NearestCell() const {
    const float offset = _isHorizontal ? _scrollRect->Offset().x : _scrollRect->Offset().y;
    int nearest = 0;
    for (int idx = 1; idx < static_cast<int>(_anchors.size()); ++idx)
        if (std::abs(CellOffset(idx) - offset) < std::abs(CellOffset(nearest) - offset))
            nearest = idx;
    return nearest;
}

Task<> SimpleScrollBase::SnapAfterDrag(CancellationToken token) {
    co_await Delay(0.5f, token);
    if (_items.empty() || !_scrollRect)
        co_return;
    // Left-over inertia would otherwise pull against the tween.
    _scrollRect->StopMovement();
    ScrollToCell(NearestCell(), true, 0.5f);
}

void SimpleScrollBase::ScrollToCell(int idx, bool isAnimation, float animationTime) {
    if (idx < 0 || _items.empty() || idx >= static_cast<int>(_anchors.size()))
        return;
    ScrollToOffset(CellOffset(idx), isAnimation, animationTime);
}

void SimpleScrollBase::ScrollToOffset(float target, bool isAnimation, float animationTime) {
    const Handle<ScrollView> scroll = _scrollRect;
    const bool horizontal = _isHorizontal;
    // Changes the offset along the list only. The tween calls it over several frames, so it checks
    // each time that the scroll view still exists.
    auto place = [scroll, horizontal](float at) {
        if (scroll)
            scroll->SetOffset(horizontal ? Vec2(at, scroll->Offset().y) : Vec2(scroll->Offset().x, at));
    };
    _scrollTweener.Kill();
    if (isAnimation) {
        scroll->StopMovement();
        const float from = horizontal ? scroll->Offset().x : scroll->Offset().y;
        _scrollTweener = Tweens::Value(this, from, target, animationTime, place)
                             .SetEase(horizontal ? Ease::OutBack : Ease::OutCubic);
        // During a tween the rows are refilled through OnScrolled, as the scroll view reports its
        // moves.
        return;
    }
    place(target);
    // A jump further than the views reach takes several passes.
    const int passes =
        std::max(1, (static_cast<int>(_anchors.size()) + _bufferItemsCount - 1) / std::max(1, _bufferItemsCount));
    // For 100 rows and 7 views this is 15 rounds.
    for (int pass = 0; pass < passes; ++pass)
        Refill();
    // The scroll view reports a move only at the end of the frame, and not one that came back where it was.
    OnScrollChanged();
}

}
