#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_view.h"

#include <functional>

/// A vertical list that lays out a slot for every element in the content of a scroll view, and keeps views only for
/// the slots in sight plus one, moving those that leave the window to the slots that enter it.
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
    const std::vector<Vec2>& Anchors() const { return _anchors; }
    const std::vector<Handle<SimpleScrollItemBase>>& ItemViews() const { return _items; }

    /// Brings the centre of the row before `idx` to the middle of the window.
    void ScrollToCell(int idx, bool isAnimation, float animationTime = 0.5f);
    /// Moves the views that left the window to the slots that entered it, and fills those that came into sight.
    void Refill();

    FIELDS(_top, _bottom, _spacing, _prefab, _scrollRect, _selfRoot);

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
    float _spacing = 0;
    Template _prefab;
    Handle<ScrollView> _scrollRect;
    Handle<Node> _selfRoot;

private:
    /// True when a view moved.
    bool RefillPass();
    void OnScrolled();

    std::vector<Vec2> _anchors;
    std::vector<Handle<SimpleScrollItemBase>> _items;
    std::vector<Handle<SimpleScrollItemBase>> _pool;
    int _bufferItemsCount = 0;
    Vec2 _rowSize;
    Tween _scrollTweener;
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
