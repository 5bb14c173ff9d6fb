#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/scroll_view.h"

namespace Pelagrin {

class RecyclingList;

class IListSource : public virtual Object {
public:
    virtual int GetNumberOfCells() = 0;
    /// The line's height.
    virtual float GetCellViewSize(int index) = 0;
    /// Takes a view from `list.TakeCell` and fills it in.
    virtual Handle<Node> GetCellView(RecyclingList& list, int index) = 0;
};

/// A vertical scroll view that has views only for the lines in sight. It sizes and fills the content itself. Given a
/// source and no reload, it reloads before its first frame, keeping the line it was sent to. A line that leaves the
/// sight has its view switched off, to be filled again for another.
class RecyclingList : public ScrollView {
public:
    Handle<IListSource> Source;
    float Spacing = 0;
    float PaddingTop = 0;
    float PaddingBottom = 0;
    /// How far above and below the view the lines keep their views.
    float LookAheadBefore = 0;
    float LookAheadAfter = 0;

    /// Asks the source anew for everything, and goes to the top.
    void Reload();
    /// A recycled view of that template, or a new one.
    Handle<Node> TakeCell(const Template& cell);

    /// Empty when the line has no view now.
    Handle<Node> CellAt(int index) const;
    /// The lines that have views; -1 when none has.
    int FirstLiveIndex() const { return _live.empty() ? -1 : _live.begin()->first; }
    int LastLiveIndex() const { return _live.empty() ? -1 : _live.rbegin()->first; }

    /// Brings the line to the top of the view, as far as the content reaches; a line before the first goes to the top.
    Tween JumpTo(int index, float seconds = 0);
    /// The content's height and how far it is scrolled.
    float ContentHeight() const;

    FIELDS_AFTER(ScrollView, Spacing, PaddingTop, PaddingBottom, LookAheadBefore, LookAheadAfter);

private:
    struct Line {
        float Top;
        float Height;
    };
    struct Cell {
        Template Origin;
        Handle<Node> View;
    };

    void LateUpdate() override;
    void Refill();
    void Show(int index);

    std::vector<Line> _lines;
    std::vector<Cell> _cells;
    std::map<int, Handle<Node>> _live;
    Tween _jump;
    int _jumpedTo = -1;
    bool _loaded = false;
};

}
