#pragma once

#include "puzzle/chip/collect_animation.h"
#include "puzzle/game/chip_info.h"
#include "puzzle/game/slots.h"

namespace Mahjong::Game {

/// Keeps the slot row's picture: the hand's tiles, and those of triplets that wait for their last tile to land.
class Choreographer : public virtual Object {
public:
    static constexpr int UPPER_LAYER = MahjongConst::Layers::FLYING;
    static constexpr int COLLECTOR_LAYER = MahjongConst::Layers::COLLECTOR;

    explicit Choreographer(SlotPoints linePoints) : _linePoints(std::move(linePoints)) {}

    Event<ChipTriplet> OnTripletCollapsed;

    /// Makes room after `anchor` at once, and flies the tile there when `animation` has ended.
    Task<> ScheduleInsert(Handle<IChip> chip, Ref<ICollectAnimation> animation, Handle<IChip> anchor);
    /// The triplet collapses when `trigger` lands; without one, at once.
    void ScheduleCollapse(ChipTriplet triplet, Handle<IChip> trigger);
    /// Stops the tile and closes its gap, unless it waits for a collapse.
    void Forget(const Handle<IChip>& chip);

    std::optional<int> GetIndex(const Handle<IChip>& chip) const;
    bool IsOwned(const Handle<IChip>& chip) const;
    bool HasPlayingAnimations() const;

private:
    struct CollapseRequest {
        Handle<IChip> Trigger;
        ChipTriplet Triplet;
    };

    /// Whether tiles that are bound for the wrong slot bend their moves or start new ones.
    enum class Moves { Redirect, Reset };

    void UpdateTransitions(Moves moves);
    void FinishInsert(const Handle<IChip>& chip, bool fromField, int index, bool completed);
    void Collapse(ChipTriplet triplet);

    SlotPoints _linePoints;
    ChipList _animatedChips;
    /// Those whose collect animation has not ended.
    ChipList _specialAnimatedChips;
    std::vector<CollapseRequest> _scheduledCollapses;
    ITransition::TransitionCallback _finishInsert{this, &Choreographer::FinishInsert};
};

}
