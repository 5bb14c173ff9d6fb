/*
 * Declares the view of a chain blocker, drawn as several strands that are components of their own.
 * The view forwards what befalls the blocker to its strands: SetupChains is given the numbers of
 * the strands a level wants, and the helpers work on a list of strands. The private overrides are
 * reached through BlockerViewBase.
 */
#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/chain/chain_blocker.h"
#include "puzzle/mechanics/views/blocker_view_base.h"
#include "puzzle/mechanics/views/shine_views.h"

namespace Mahjong::Mechanics {

/// One strand of a chain. A strand that breaks leaves the view and ends by itself.
class ChainPart : public Component {
public:
    /// The number by which levels ask for it.
    int Direction() const { return direction; }
    bool Demolished() const { return _demolished; }

    void Play(const std::string& animation);
    void SetLayer(int layer) { SetSortingOrder(GetNode(), layer); }
    /// Darkens it by that share.
    void SetOverlap(float ratio);
    // The name comes by value, because the task may still run after the caller's string is gone.
    Task<> PlayBreak(std::string animation, int layer);

private:
    int direction = 0;
    Handle<SkeletonAnimation> _skeleton;
    Handle<ChainShineView> _shineView;
    FIELDS(direction, _skeleton, _shineView);

    Inject<BlockerDebris> _debris;
    CancellationSource _cts;
    bool _demolished = false;
};

class ChainBlockerView : public BlockerViewBase, public IChainBlockerView {
public:
    void Initialize(Handle<IChip> chip) override;
    void SetupChains(const std::vector<int>& parts) override;
    void Play(EffectTypes effect) override;
    void GetDamage(int hp) override;
    void Dispose(DisposeArgs args) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::ChainTap; }
    void BlockedAnimation(Handle<IChip> chip) override;
    void UpdateLayer(int layer) override;
    void UpdateOverlap(bool mode) override;

    // Answers a new list, so a caller can walk it even if the member lists change meanwhile.
    std::vector<Handle<ChainPart>> IntactParts() const;
    void PlayOnParts(const std::string& animation);
    void DestroyPart(ChainPart& part);
    void Jolt();
    Task<> Rattle();

    std::vector<Handle<ChainPart>> allParts;
    std::string idleAnimation;
    std::string breakAnimation;
    std::string blockedAnimation;
    FIELDS_AFTER(BlockerViewBase, allParts, idleAnimation, breakAnimation, blockedAnimation);

    // Working state of the running view, and so not listed in FIELDS_AFTER as allParts is.
    std::vector<Handle<ChainPart>> activeParts;
};

}
