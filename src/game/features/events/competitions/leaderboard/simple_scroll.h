#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_view.h"
#include "runtime/cancellation.h"
#include "runtime/task.h"

#include <functional>

/// A list that lays out a slot for every element in the content of a scroll view, one column of rows or, when
/// horizontal, one row of columns, and keeps views only for the slots in sight plus one, moving those that leave the
/// window to the slots that enter it.
namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

/// The untyped part of a row view.
class SimpleScrollItemBase : public Component {
public:
    Handle<Node> Root() const { return NodeOf(const_cast<SimpleScrollItemBase*>(this)); }
    bool Active() const { return Root()->IsActiveSelf(); }
    void SetActive(bool active) { NodeOf(this)->SetActive(active); }
    /// The top and bottom edges, downwards from the content's top.
    float MinY() const { return -Root()->AnchoredPosition().y - Root()->Size().y / 2; }
    float MaxY() const { return -Root()->AnchoredPosition().y + Root()->Size().y / 2; }
    /// The left and right edges, rightwards from the content's left.
    float MinX() const { return Root()->AnchoredPosition().x - Root()->Size().x / 2; }
    float MaxX() const { return Root()->AnchoredPosition().x + Root()->Size().x / 2; }

    /// The slot that the view stands in.
    int Slot = -1;
};

/// The base of every row view.
template <class T, class TV>
class SimpleScrollItem : public SimpleScrollItemBase {
public:
    virtual void Initialize(const T& data, std::function<void(TV)> onClick) = 0;
};

/// The untyped part of `SimpleScroll`.
class SimpleScrollBase : public Component {
public:
    bool IsEndDrag() const { return _isEndDrag; }
    bool IsScrollable() const { return !_items.empty(); }
    Handle<ScrollView> Scroll() const { return _scrollRect; }
    /// Of the view's window, in layout units.
    float WindowHeight() const { return _selfRoot->Size().y; }
    float WindowWidth() const { return _selfRoot->Size().x; }
    /// Of each row view, once the list is built; stretched across the content when the list sizes its rows.
    Vec2 RowSize() const { return _rowSize; }
    const std::vector<Vec2>& Anchors() const { return _anchors; }
    const std::vector<Handle<SimpleScrollItemBase>>& ItemViews() const { return _items; }

    /// A vertical list brings the centre of the row before `idx` to the middle of the window; a horizontal one shows
    /// column `idx` where the first column stands at rest.
    void ScrollToCell(int idx, bool isAnimation, float animationTime = 0.5f);
    /// Moves the views that left the window to the slots that entered it, and fills those that came into sight.
    void Refill();

    FIELDS(_top, _bottom, _left, _right, _spacing, _columnSpacing, _isAutoPadding, _isAutoSize, _isAutoSnapping,
           _isHorizontal, _prefab, _scrollRect, _selfRoot);

protected:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void WhenDestroyed() override;
    void Update() override;

    virtual int Count() const = 0;
    virtual void Fill(SimpleScrollItemBase& item, int index) = 0;
    virtual void ForgetData() = 0;
    /// Each time a drag has ended.
    virtual void OnEndDrag() {}
    virtual void OnScrollChanged() {}

    void Clear();
    void BuildLayout(int idx);
    Handle<SimpleScrollItemBase> Rent(Borrowed<Node> parent);
    float TemplateHeight() const { return _rowSize.y; }

    float _top = 0;
    float _bottom = 0;
    /// Replaced by the centring margins when `_isAutoPadding`.
    float _left = 0;
    float _right = 0;
    /// Between rows.
    float _spacing = 0;
    /// Between columns of a horizontal list; a vertical list that sizes its rows leaves it free beside them.
    float _columnSpacing = 0;
    /// Centres the rows across the list's own rectangle.
    bool _isAutoPadding = false;
    /// Stretches the rows across the content, keeping the template's proportions.
    bool _isAutoSize = false;
    /// Half a second after a drag ends, glides to the nearest cell.
    bool _isAutoSnapping = false;
    bool _isHorizontal = false;
    Template _prefab;
    Handle<ScrollView> _scrollRect;
    Handle<Node> _selfRoot;

private:
    /// True when a view moved.
    bool RefillPass();
    void OnScrolled();
    /// A finger on the list stops its glide and the snap that was to come.
    void OnPressed();
    /// Along the list: of the window, and of a cell with the gap after it.
    float WindowLength() const { return _isHorizontal ? WindowWidth() : WindowHeight(); }
    float Pitch() const { return _isHorizontal ? _rowSize.x + _columnSpacing : _rowSize.y + _spacing; }
    /// The scroll view's offset at which cell `idx` shows as `ScrollToCell` puts it.
    float CellOffset(int idx) const;
    /// The cell whose offset is nearest to where the list stands; the first among equals.
    int NearestCell() const;
    void ScrollToOffset(float target, bool isAnimation, float animationTime);
    Task<> SnapAfterDrag(CancellationToken token);

    std::vector<Vec2> _anchors;
    std::vector<Handle<SimpleScrollItemBase>> _items;
    std::vector<Handle<SimpleScrollItemBase>> _pool;
    int _bufferItemsCount = 0;
    Vec2 _rowSize;
    Tween _scrollTweener;
    CancellationSource _snap;
    bool _isEndDrag = true;
};

template <class T, class TV, class TU>
class SimpleScroll : public SimpleScrollBase {
public:
    const std::vector<T>& Data() const { return _data; }
    std::vector<Handle<TU>> Items() const {
        std::vector<Handle<TU>> items;
        for (const auto& item : ItemViews())
            if (item)
                items.emplace_back(dynamic_cast<TU*>(item.Get()));
        return items;
    }

    /// Shows `data` and jumps to cell `idx`.
    void Initialize(std::vector<T> data, std::function<void(TV)> onClick, int idx) {
        Clear();
        if (data.empty())
            return;
        _data = std::move(data);
        _click = std::move(onClick);
        BuildLayout(idx);
    }

protected:
    int Count() const override { return static_cast<int>(_data.size()); }
    void Fill(SimpleScrollItemBase& item, int index) override {
        dynamic_cast<TU&>(item).Initialize(_data[static_cast<size_t>(index)], _click);
    }
    void ForgetData() override {
        _data.clear();
        _click = nullptr;
    }

    std::vector<T> _data;
    std::function<void(TV)> _click;
};

}
