/*
 * Registers the Clouds blocker and removes its blockers once their tiles are uncovered. The events
 * of removal, bomb, opening end and fireworks all lead to TryRemoveAfter, which waits first and
 * tests each blocker afterwards, so the test sees the field as it is after the wait.
 */
#include "puzzle/mechanics/cloud/overlap_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"

namespace Mahjong::Mechanics {

namespace {

class OverlapBlockerController : public BlockerControllerBase<OverlapBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

    void OnChipLateRemovedFromField(const ChipInfo&) override { TryRemoveAfter(NextFrame()); }
    void OnChipTakenByBomb(const ChipInfo& chip) override { FollowBomb(chip); }

    void OnOpeningEffect(EffectTypes effect) override {
        if (effect == EffectTypes::OpeningEnd)
            TryRemoveAfter(NextFrame());
        else
            BlockerControllerBase::OnOpeningEffect(effect);
    }

private:
    /// First the rockets' targets come into sight, and then whatever lay under them.
    void HandleFireworksStart(const std::vector<ChipInfo>&) override { TryRemoveAfter(Delay(0.1f)); }
    void HandleFireworksEnd(const std::vector<ChipInfo>&) override { TryRemoveAfter(NextFrame()); }

    // The sweep skips the clouds of the taken tile itself, and these go 0.2 seconds after it by
    // DestroyLater. The snapshot is held by value, because the event's reference may end before
    // the first wait does.
    Task<> FollowBomb(ChipInfo chip) {
        co_await TryRemoveAfter(NextFrame(), chip.Chip);
        DestroyLater(0.2f, {chip}, DestroyModes::Animated);
    }

    Task<> TryRemoveAfter(Task<> wait, Handle<IChip> except = nullptr) {
        co_await wait;
        for (const Ref<OverlapBlocker>& clouds : Blockers()) {
            if (clouds->Target() != except && !IsOverlapped(clouds->Target()))
                Destroy(clouds, DestroyModes::Animated);
        }
    }
};

}

REGISTER_BLOCKER(Clouds, SimpleBlockerCreator<OverlapBlocker>, OverlapBlockerController);

}
