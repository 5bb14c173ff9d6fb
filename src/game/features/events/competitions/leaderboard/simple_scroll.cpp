#include "game/features/events/competitions/leaderboard/simple_scroll.h"

#include <cmath>

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

void SimpleScrollBase::WhenEnabled() {
    if (_scrollRect) {
        _scrollRect->Horizontal = false;
        _scrollRect->Vertical = true;
        _scrollRect->OnScrolled.Subscribe(this, &SimpleScrollBase::OnScrolled);
    }
}

void SimpleScrollBase::WhenDisabled() {
    if (_scrollRect)
        _scrollRect->OnScrolled.Unsubscribe(this);
    Clear();
}

void SimpleScrollBase::WhenDestroyed() {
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
        if (_isEndDrag)
            _scrollTweener.Kill();
        _isEndDrag = false;
    } else if (!_isEndDrag) {
        _isEndDrag = true;
        OnEndDrag();
    }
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
    _anchors.clear();
    _items.clear();
    _bufferItemsCount = 0;
    ForgetData();
}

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

void SimpleScrollBase::BuildLayout(int idx) {
    const Handle<Node> content = _scrollRect->Content;
    const int count = Count();
    const Handle<SimpleScrollItemBase> first = Rent(content);
    _rowSize = first->Root()->Size();
    const float rowHeight = _rowSize.y;
    content->SetSize({content->Size().x, _top + static_cast<float>(count) * rowHeight +
                                             static_cast<float>(std::max(0, count - 1)) * _spacing + _bottom});
    for (int slot = 0; slot < count; ++slot)
        _anchors.emplace_back(0, -(_top + static_cast<float>(slot) * (rowHeight + _spacing) + rowHeight / 2));

    const int buffer =
        std::min(count, static_cast<int>(std::ceil(WindowHeight() / std::max(1.f, rowHeight + _spacing))) + 1);
    for (int slot = 0; slot < buffer; ++slot) {
        const Handle<SimpleScrollItemBase> item = slot == 0 ? first : Rent(content);
        const Handle<Node> root = item->Root();
        root->SetAnchors({0.5f, 1}, {0.5f, 1});
        root->SetAnchoredPosition(_anchors[static_cast<size_t>(slot)]);
        item->Slot = slot;
        item->SetActive(false);
        _items.push_back(item);
    }
    _bufferItemsCount = buffer;
    ScrollToCell(idx, false);
    Refill();
}

void SimpleScrollBase::Refill() {
    // A pass moves a view by one round of the views at most; a long jump or a fast glide needs a few.
    const int rounds = static_cast<int>(_anchors.size()) / std::max(1, _bufferItemsCount) + 1;
    for (int round = 0; round < rounds && RefillPass(); ++round) {
    }
}

bool SimpleScrollBase::RefillPass() {
    if (_items.empty())
        return false;
    const int count = static_cast<int>(_anchors.size());
    const int buffer = _bufferItemsCount;
    const float offset = _scrollRect->Offset().y;
    const float top = offset - _rowSize.y / 2;
    const float bottom = offset + WindowHeight();
    bool moved = false;
    for (const auto& item : _items) {
        if (!item)
            continue;
        const int slot = item->Slot;
        const bool forward = item->MaxY() < top && slot + buffer < count;
        const bool back = item->MinY() > bottom && slot - buffer >= 0;
        const bool visible = item->MinY() < bottom && item->MaxY() > top;
        if (visible && !item->Active()) {
            Fill(*item, slot);
            item->SetActive(true);
        } else if (!visible && item->Active()) {
            item->SetActive(false);
        }
        if (forward || back) {
            item->Slot = slot + (forward ? buffer : -buffer);
            item->Root()->SetAnchoredPosition(_anchors[static_cast<size_t>(item->Slot)]);
            moved = true;
        }
    }
    return moved;
}

void SimpleScrollBase::ScrollToCell(int idx, bool isAnimation, float animationTime) {
    if (idx < 0 || _items.empty() || idx >= static_cast<int>(_anchors.size()))
        return;
    float target = std::abs(_anchors[static_cast<size_t>(std::max(0, idx - 1))].y) - WindowHeight() / 2;
    // Only the rank animation, which holds the list still, may take the content past its ends.
    if (_scrollRect->Movement != ScrollMovement::Unrestricted)
        target = std::clamp(target, 0.f, _scrollRect->MaximumOffset().y);
    _scrollTweener.Kill();
    if (isAnimation) {
        const Handle<ScrollView> scroll = _scrollRect;
        scroll->StopMovement();
        _scrollTweener = Tweens::Value(this, scroll->Offset().y, target, animationTime, [scroll](float y) {
                             if (scroll)
                                 scroll->SetOffset({scroll->Offset().x, y});
                         }).SetEase(Ease::OutCubic);
        return;
    }
    _scrollRect->SetOffset({_scrollRect->Offset().x, target});
    // A jump further than the views reach takes several passes.
    const int passes =
        std::max(1, (static_cast<int>(_anchors.size()) + _bufferItemsCount - 1) / std::max(1, _bufferItemsCount));
    for (int pass = 0; pass < passes; ++pass)
        Refill();
    // The scroll view reports a move only at the end of the frame, and not one that came back where it was.
    OnScrollChanged();
}

}
