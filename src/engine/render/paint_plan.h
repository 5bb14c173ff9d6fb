#pragma once

#include <span>

#include "engine/render/render_system.h"

namespace Pelagrin {

class Mask;
class Renderer;
class SpriteMask;

/// The last of the cameras to draw the layer, or null.
Camera* TopCameraSeeing(std::span<Camera* const> cameras, int layer);

/// What the scene shows, in painting order. Drawing and hit tests both read it, so they cannot disagree.
/// It points into the scene, and holds only until that changes.
class PaintPlan {
public:
    void Build();

    /// Adds what the camera sees to the list's current pass; without a camera, the overlay canvases.
    /// With a tally, each drawn node's `OverdrawSince` is added to it.
    void Paint(DrawList& list, const Camera* camera, std::vector<NodeOverdraw>* tally = nullptr) const;
    /// The painted nodes, or only those that `keep` accepts, back to front.
    std::vector<PaintedNode> Nodes(const std::function<bool(const PaintedNode&)>& keep = {}) const;

private:
    class Builder;
    class Painter;
    class Lister;

    /// What canvas groups do to a node.
    struct Influence {
        float Alpha = 1;
        bool BlocksTaps = true;
    };

    /// A canvas is flattened into steps, in hierarchy order.
    struct Step {
        enum class Kind { Enter, Draw, PushClip, PopClip, PushMask, PopMask };

        Kind Does;
        Node* Target;
        Influence Groups;
        Renderer* Drawn = nullptr;
        const Mask* Masking = nullptr;
        bool MayTakeTaps = false;
    };

    /// A root canvas, or a nested one that overrides the sorting.
    struct Sheet {
        Canvas* Owner;
        Canvas* Root;
        /// Both unset for an overlay.
        Camera* FacedCamera;
        bool IsInWorld;
        std::vector<Step> Steps;
    };

    /// What is sorted: a renderer in the world, a sheet or a sorting group.
    struct Item {
        static constexpr int None = -1;

        int SortingOrder;
        float Nearness;
        int Sequence;
        int Layer;
        Renderer* Drawn = nullptr;
        /// The drawn renderer's node among the world's nodes.
        int WorldNode = None;
        float Alpha = 1;
        int SheetIndex = None;
        int GroupIndex = None;
        /// The group that it stands in.
        int Within = 0;
    };

    /// The first one is the whole scene.
    struct Group {
        int Parent = 0;
        std::vector<Item> Items;
        std::vector<SpriteMask*> Masks;
    };

    struct WorldNode {
        Node* Target;
        Influence Groups;
        int Parent;
        bool MayTakeTaps;
    };

    /// Sorted, with the groups dissolved.
    std::vector<Item> _items;
    std::vector<Sheet> _sheets;
    std::vector<Group> _groups;
    /// Parents come before their children.
    std::vector<WorldNode> _worldNodes;
};

}
