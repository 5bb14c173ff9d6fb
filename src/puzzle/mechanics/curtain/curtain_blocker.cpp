/*
 * Places curtains, decides when they toggle or go, and keeps whether each one blocks its tile. The
 * controller turns field events into ChangeState for curtains in sight and into Destroy for those
 * whose own tile leaves. The blocker passes each change on to its view, with IsBlock as the one
 * source of the state: true means closed.
 */
#include "puzzle/mechanics/curtain/curtain_blocker.h"

#include "puzzle/api/mechanics_options.h"
#include "puzzle/effects/shuffle_state.h"
#include "puzzle/field/field.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"

namespace Mahjong::Mechanics {

namespace {

class CurtainBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        // A curtain whose tile is not on the field is left out.
        for (const CurtainOptions::Curtain& curtain : options.CurtainOptions.Curtains) {
            if (const Handle<IChip> chip = field.GetChipByGuid(curtain.Guid))
                Place<CurtainBlocker>(chip, !curtain.Opened);
        }
    }
};

class CurtainBlockerController : public BlockerControllerBase<CurtainBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

    void OnChipPreRemovedFromField(const ChipInfo& chip) override {
        // The curtain of the leaving tile is not toggled here, since RemoveUncovered deals with it
        // below. The others toggle only if nothing covers them.
        for (const Ref<CurtainBlocker>& curtain : Blockers()) {
            if (curtain->Target() != chip.Chip && !IsOverlapped(curtain->Target()))
                curtain->ChangeState();
        }
        RemoveUncovered({chip}, DestroyModes::Animated);
    }

    void OnShuffleEffect(int state) override {
        if (state != Effects::ShuffleState::Landing)
            return;
        for (const Ref<CurtainBlocker>& curtain : Blockers())
            curtain->ShuffleEffect();
    }

    void OnChipTakenByBomb(const ChipInfo& chip) override { RemoveSoon({chip}, DestroyModes::Animated); }

    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override {
        RemoveUncovered(chips, DestroyModes::Animated);
    }

private:
    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override { RemoveSoon(chips, DestroyModes::Instant); }

    // Takes the tiles by value, because the event's list may be gone after the wait. Whether a
    // tile is covered is tested after those 0.2 seconds, not when the event comes.
    Task<> RemoveSoon(std::vector<ChipInfo> chips, DestroyModes mode) {
        co_await Delay(0.2f);
        RemoveUncovered(chips, mode);
    }

    void RemoveUncovered(const std::vector<ChipInfo>& chips, DestroyModes mode) {
        for (const ChipInfo& chip : chips) {
            for (const Ref<CurtainBlocker>& curtain : Blockers()) {
                if (curtain->Target() == chip.Chip && !IsOverlapped(chip.Chip))
                    Destroy(curtain, mode);
            }
        }
    }
};

}

REGISTER_BLOCKER(Curtain, CurtainBlockerCreator, CurtainBlockerController);

CurtainBlocker::CurtainBlocker(Handle<IChip> target, Handle<IBlockerView> view, bool closed)
    : BlockerBase(std::move(target), view), _curtain(ViewAs<ICurtainBlockerView>(view)) {
    SetIsBlock(closed);
    _curtain->SetInitialState(closed);
}

Task<> CurtainBlocker::ChangeState() {
    // The exchange sets the flag and tells whether it was set before. Two calls in the same frame
    // thus give one toggle, where two toggles would cancel each other out.
    if (std::exchange(_changing, true))
        co_return;
    // Clears the flag however the coroutine ends, also by an exception. Otherwise the curtain
    // would ignore all later requests.
    const Finally done([this] { _changing = false; });
    co_await DelayFrames(DELAY_FRAMES, _cts.Token());
    SetIsBlock(!IsBlock());
    if (_curtain)
        _curtain->ChangeState(IsBlock());
}

void CurtainBlocker::ShuffleEffect() {
    if (_curtain)
        _curtain->PlayShuffle();
}

void CurtainBlocker::Dispose(DisposeArgs args) {
    BlockerBase::Dispose(args);
    // Ends a toggle that still waits, so that it does not go on to a blocker that is disposed of.
    _cts.Cancel();
}

}
