/*
 * Keeps a table of line tops and heights, and gives views only to the lines near the visible part.
 * `Reload` rebuilds the table from the source, and `Refill` compares it with the scroll offset,
 * switching views off and asking the source for others. The source is expected to call `TakeCell`,
 * which hands back views that were switched off.
 */
#include "engine/ui/recycling_list.h"

namespace Pelagrin {

REGISTER_TYPE(RecyclingList);

void RecyclingList::Reload() {
    _loaded = true;
    for (const auto& [index, view] : std::exchange(_live, {})) {
        if (view)
            view->SetActive(false);
    }
    _lines.clear();
    float top = PaddingTop;
    for (int index = 0, count = Source ? Source->GetNumberOfCells() : 0; index < count; ++index) {
        _lines.push_back({top, Source->GetCellViewSize(index)});
        top += _lines.back().Height + Spacing;
    }
    // The loop adds a gap after the last line too, which is taken off here. Two lines of 100 with
    // a spacing of 5 and paddings of 10 make 225.
    Content->SetSize({Content->Size().x, top - (_lines.empty() ? 0 : Spacing) + PaddingBottom});
    JumpTo(-1);
}

Handle<Node> RecyclingList::TakeCell(const Template& cell) {
    for (const Cell& spare : _cells) {
        // Being inactive is the only mark of a spare view, so a view in use must stay active.
        if (spare.Origin == cell && spare.View && !spare.View->IsActiveSelf()) {
            spare.View->SetActive(true);
            return spare.View;
        }
    }
    const Handle<Node> view = cell.Instantiate(Content);
    _cells.push_back({cell, view});
    return view;
}

Handle<Node> RecyclingList::CellAt(int index) const {
    auto found = _live.find(index);
    return found == _live.end() ? nullptr : found->second;
}

float RecyclingList::ContentHeight() const {
    return Content ? Content->Size().y : 0;
}

Tween RecyclingList::JumpTo(int index, float seconds) {
    _jumpedTo = index;
    _jump.Kill();
    StopMovement();
    const float top = index <= 0 || _lines.empty() ? 0 : _lines[std::min(index, Count(_lines) - 1)].Top;
    // A line at 900 in content 1000 high, seen through a view of 400, stops at 600.
    const float target = std::min(top, MaximumOffset().y);
    auto scrollTo = [this](float y) {
        SetOffset({0, y});
        Refill();
    };
    if (seconds > 0)
        return _jump = Tweens::Value(this, Offset().y, target, seconds, scrollTo).SetEase(Ease::InOutQuad);
    scrollTo(target);
    return {};
}

void RecyclingList::LateUpdate() {
    if (!_loaded && Source) {
        // `Reload` ends with a jump to the top that overwrites `_jumpedTo`.
        const int line = _jumpedTo;
        Reload();
        JumpTo(line);
    }
    ScrollView::LateUpdate();
    Refill();
}

void RecyclingList::Refill() {
    if (!Source)
        return;
    const float from = Offset().y - LookAheadBefore;
    const float to = Offset().y + Content->Parent()->Size().y + LookAheadAfter;
    auto isWanted = [&](int index) {
        return _lines[index].Top < to && _lines[index].Top + _lines[index].Height > from;
    };
    // Views are given up before new lines are shown, so the same pass can use them again.
    std::erase_if(_live, [&](const auto& live) {
        if (live.second && !isWanted(live.first))
            live.second->SetActive(false);
        return !isWanted(live.first);
    });
    for (int index = 0; index < Count(_lines); ++index) {
        if (isWanted(index) && !_live.contains(index))
            Show(index);
    }
}

void RecyclingList::Show(int index) {
    const Handle<Node> view = _live[index] = Source->GetCellView(*this, index);
    const Line& line = _lines[index];
    view->SetAnchors({0, 1}, {1, 1});
    // Offsets count down from the content's top: a line at 300 with height 100 spans -400 to -300.
    view->SetOffsets({0, -line.Top - line.Height}, {0, -line.Top});
}

}
