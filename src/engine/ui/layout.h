#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

class Layout {
public:
    /// Lays out the node and all under it at once. Without this, layout runs near the end of each frame.
    static void Rebuild(Borrowed<Node> node);
    /// The size that the node's group or graphic would like, when it is `width` wide. A `LayoutElement` overrides it.
    static Vec2 PreferredSize(const Node& node, std::optional<float> width = {});

private:
    friend class Engine;

    static void RunFrame();
};

/// What a node asks of the group that it is in, and of its own fitter.
class LayoutElement : public Component {
public:
    /// The group leaves the node alone.
    bool Ignore = false;
    std::optional<float> Width;
    std::optional<float> Height;
    /// Its share of the room that is left over in a row or column.
    float Flexible = 0;

    FIELDS(Ignore, Width, Height, Flexible);
};

/// The base of the components that size or place nodes.
class LayoutController : public Component {
public:
    enum class Rewrite { IfChanged, Always };

    virtual void Apply(Rewrite rewrite) = 0;

protected:
    void WhenEnabled() override;
    void WhenDisabled() override;
};

/// Sizes its node to the node's text, picture or group: `"ContentSizeFitter": {"height": true}`.
class ContentSizeFitter : public LayoutController {
public:
    bool Width = false;
    bool Height = false;
    Vec2 MinSize;
    std::optional<float> MaxWidth;

    /// The size that it gives its node, were that `size` now.
    Vec2 Fit(Vec2 size) const;

    FIELDS(Width, Height, MinSize, MaxWidth);

private:
    void Apply(Rewrite rewrite) override;
};

ENUM(LayoutAlignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight);

/// Places its node's active children. It moves them only when the arrangement changes, so tweens may move them between.
class LayoutGroup : public LayoutController {
public:
    /// Left, bottom, right and top.
    Vec4 Padding;
    Vec2 Spacing;
    LayoutAlignment Align = LayoutAlignment::Center;
    /// Gives each child its preferred size. Otherwise children keep their own.
    bool FitChildren = false;
    bool Reverse = false;

    Vec2 Measure(std::optional<float> width) const;

    FIELDS(Padding, Spacing, Align, FitChildren, Reverse);

protected:
    /// A child's place, from the top left of the arrangement, with y down.
    struct Slot {
        Handle<Node> Child;
        Rect Place;

        bool operator==(const Slot&) const = default;
    };
    /// Inside the padding. While measuring, a side may be open.
    struct Room {
        std::optional<float> Width;
        std::optional<float> Height;
    };

    virtual void Arrange(std::vector<Slot>& slots, const Room& room) const = 0;
    Vec2 SizeOf(const Node& child, std::optional<float> width = {}) const;
    /// The share of the spare room that goes to the left and above.
    Vec2 AlignFactors() const;
    void WhenEnabled() override;

private:
    void Apply(Rewrite rewrite) override;
    std::vector<Slot> ArrangeChildren(const Room& room) const;
    Vec2 PaddingSize() const { return {Padding.x + Padding.z, Padding.y + Padding.w}; }

    std::vector<Slot> _applied;
};

/// The base of rows and columns.
class LineLayout : public LayoutGroup {
public:
    /// Children fill the height of a row, or the width of a column.
    bool Stretch = false;

    FIELDS_AFTER(LayoutGroup, Stretch);

protected:
    explicit LineLayout(int axis) : _axis(axis) {}

private:
    void Arrange(std::vector<Slot>& slots, const Room& room) const override;

    int _axis;
};

class RowLayout : public LineLayout {
public:
    RowLayout() : LineLayout(0) {}
};

class ColumnLayout : public LineLayout {
public:
    ColumnLayout() : LineLayout(1) {}
};

/// Cells of one size, row by row.
class GridLayout : public LayoutGroup {
public:
    Vec2 CellSize{100, 100};
    /// 0: as many as fit.
    int Columns = 0;

    FIELDS_AFTER(LayoutGroup, CellSize, Columns);

private:
    void Arrange(std::vector<Slot>& slots, const Room& room) const override;
};

/// Rows that wrap like the words of a text.
class FlowLayout : public LayoutGroup {
private:
    void Arrange(std::vector<Slot>& slots, const Room& room) const override;
};

}
