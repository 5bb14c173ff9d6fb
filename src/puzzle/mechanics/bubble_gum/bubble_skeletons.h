#pragma once

#include "engine/particles/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/chip/chip.h"
#include "puzzle/mechanics/views/debris.h"
#include "puzzle/mechanics/views/skeleton_overlap.h"

namespace Mahjong::Mechanics {

/// One skeleton of a bubble. Its bones follow the tiles, so the gum stretches when they move.
class BubbleSkeletonSingle : public Component {
public:
    struct Bone {
        Handle<Node> Transform;
        Vec3 Offset;
        FIELDS(Transform, Offset);
    };

    /// One tile for each bone.
    void RunBones(const ChipList& chips) { _chips = chips; }
    SkeletonOverlap& Overlap() const { return *_overlap; }

private:
    void LateUpdate() override;

    Handle<SkeletonOverlap> _overlap;
    Handle<SkeletonAnimation> _skeleton;
    std::vector<Bone> _bones;
    FIELDS(_overlap, _skeleton, _bones);

    ChipList _chips;
};

/// The gum for one direction of a pair.
class BubbleSkeletonMulti : public Component {
public:
    void Setup(const ChipList& chips);
    void SetVisible(bool visible) { GetNode().SetActive(visible); }
    void UpdateLayer(int layer);
    void UpdateOverlap(bool overlap);
    /// Once. The splashes outlive the bubble.
    void Burst();

private:
    void OnRenderingChanged(int layer) { GetNode().SetLayerRecursively(layer); }

    std::vector<Handle<ParticleSystem>> _particles;
    std::vector<Handle<BubbleSkeletonSingle>> _skeletons;
    FIELDS(_particles, _skeletons);

    Inject<BlockerDebris> _debris;
};

}
