/*
 * Registers the question box with a controller that destroys it when its own tile is removed, hit
 * by a bomb or caught by fireworks.
 */
#include "puzzle/mechanics/question_box/questions_box.h"

#include "puzzle/mechanics/blockers/blocker_kinds.h"

namespace Mahjong::Mechanics {

namespace {

/// For a blocker that opens as soon as its own tile goes.
class OneTapBlockerController : public BlockerController {
public:
    using BlockerController::BlockerController;

    void OnChipPreRemovedFromField(const ChipInfo& chip) override { TryDestroy(chip.Chip, DestroyModes::Animated); }
    void OnChipTakenByBomb(const ChipInfo& chip) override { DestroyLater(HitDelay, {chip}, DestroyModes::Animated); }

private:
    static constexpr float HitDelay = 0.15f;

    // Instant lets QuestionsBoxView::Open skip the wait that Animated brings, so HitDelay is the
    // pause here.
    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override {
        DestroyLater(HitDelay, chips, DestroyModes::Instant);
    }
};

}

REGISTER_BLOCKER(QuestionBox, SimpleBlockerCreator<QuestionsBox>, OneTapBlockerController);

}
