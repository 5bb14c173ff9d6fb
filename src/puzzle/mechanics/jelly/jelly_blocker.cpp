/*
 * Registers the jelly blocker with a controller that adds to the common damage handling a wobble
 * of all its jellies and a short wait before a firework start takes effect.
 */
#include "puzzle/mechanics/jelly/jelly_blocker.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/blockers/damage_controllers.h"

namespace Mahjong::Mechanics {

namespace {

/// Jelly also wobbles after a shuffle or a bomb, and gives way to a rocket a little later than ice does.
class JellyBlockersController : public DamageBlockerController {
public:
    using DamageBlockerController::DamageBlockerController;

    // The list of chips is not looked at: every jelly wobbles, wherever the bomb struck.
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override { PlayEffect(); }
    void OnShuffleEffect(int state) override {
        if (state == Effects::ShuffleState::End)
            PlayEffect();
    }

private:
    static constexpr float RocketDelay = 0.1f;

    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override { AwaitRockets(chips); }

    // Takes the chips by value, since the caller's list may be gone when the wait ends.
    Task<> AwaitRockets(std::vector<ChipInfo> chips) {
        co_await Delay(RocketDelay);
        // Named with the base class, as a virtual call would come back here and wait again without
        // end.
        DamageBlockerController::HandleFireworksStart(chips);
    }

    void PlayEffect() {
        for (const Ref<DamageBlocker>& jelly : Blockers())
            jelly->Play(EffectTypes::Regular);
    }
};

}

REGISTER_BLOCKER(Jelly, SimpleBlockerCreator<JellyBlocker>, JellyBlockersController);

}
