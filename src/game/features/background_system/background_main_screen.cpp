/*
 * Ties the background feature into the main screen's sequence. A blocking question reports whether
 * the current level pays a piece, and a step registered to run after a level starts the
 * controller's new-background flow.
 */
#include "game/features/background_system/background_controller.h"
#include "game/features/background_system/background_service.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::BackgroundSystem {
namespace {

using namespace Screens::Main;

class PuzzlePieceQuestion final : public IScreenBlockingQuestion {
public:
    /// This level pays a piece of the background's puzzle.
    bool IsDue() override { return _service->GetCalculatePuzzleCount() > 0; }

private:
    Inject<IBackgroundSystemService> _service;
};
REGISTER_SCREEN_BLOCKING_QUESTION(PuzzlePiece, PuzzlePieceQuestion);

class NewBackgroundStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        // The lambda holds this step by pointer, so the step has to outlive the scheduled flow.
        Schedule(run.Token, [this] { return _controller->TryGoNewBackgroundFlow(); });
    }

private:
    Inject<BackgroundSystemController> _controller;
};
REGISTER_STEP_AFTER_LEVEL(NewBackground, NewBackgroundStep);

}
}
