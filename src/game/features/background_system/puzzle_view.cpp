/*
 * Handles touches on a picture's empty slot: a press shrinks the image, and the release restores
 * it and opens a tooltip with the level that SetupText wrote into its title. Both handlers do
 * nothing outside the game state.
 */
#include "game/features/background_system/puzzle_view.h"

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

REGISTER_TYPE(PuzzleView);

void PuzzleView::WhenCreated() {
    _tooltipId = Format("Puzzle_{0}", GetNode().Path());
}

void PuzzleView::SetupText(int level, const Core::Services::ILocalization& localization) {
    _puzzleTitle->SetText(Format("{0}\n{1}", localization.Localize("ui/text/71"), level));
    _tooltipTitle = Format(localization.Localize("ui/text/74"), level);
}

void PuzzleView::PointerDown(const PointerEvent&) {
    if (!_stateMachine->IsCurrentStateGame())
        return;
    _vibrate->VibrateLight();
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    Tweens::Scale(_emptyPuzzleImage, HighScale, DURATION);
}

void PuzzleView::PointerUp(const PointerEvent&) {
    if (!_stateMachine->IsCurrentStateGame())
        return;
    // A quick tap is released before the press tween has run its 0.3, so that tween is stopped
    // first; otherwise two tweens would set the scale at once.
    Tweens::KillAll(_emptyPuzzleImage);
    Tweens::Scale(_emptyPuzzleImage, 1, DURATION);
    const Vec2 point = _cameraProvider->ProjectCamera()->WorldToScreen(_emptyPuzzleImage->Position());
    _tooltipController->ShowTextTooltip(_tooltipId, _tooltipTitle, Vec3(point, 0),
                                        Core::Tooltips::TooltipType::BackgroundPuzzle);
}

}
