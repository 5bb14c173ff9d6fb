#pragma once

#include "core/fsm/states.h"
#include "core/services/camera_service.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "engine/input/pointer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

/// One part of a picture's art.
struct PuzzlePieceConfig {
    Handle<SpriteRenderer> PartSpriteRenderer;
    /// A later piece replaces this part: the one of `OverrideWithPieceIndex`.
    bool OverrideAfter = false;
    int OverrideWithPieceIndex = 0;
    /// No sparkles when it is revealed.
    bool DisableShine = false;

    void SetVisible(bool visible) const { PartSpriteRenderer->GetNode().SetActive(visible); }

    FIELDS(PartSpriteRenderer, OverrideAfter, OverrideWithPieceIndex, DisableShine);
};

/// A slot in the picture, and the piece that fills it. While it is empty, a touch tells which level brings the piece.
class PuzzleView final : public Component, public IPointerHandler {
public:
    /// It also marks where the slot is.
    Node& EmptyPuzzleImage() const { return *_emptyPuzzleImage; }
    const std::vector<PuzzlePieceConfig>& PuzzlePiece() const { return _puzzlePiece; }
    void SetupText(int level, const Core::Services::ILocalization& localization);

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;

private:
    static constexpr float DURATION = 0.3f;
    static constexpr float HighScale = 0.9f;

    void WhenCreated() override;

    Handle<Text> _puzzleTitle;
    Handle<Node> _emptyPuzzleImage;
    std::vector<PuzzlePieceConfig> _puzzlePiece;
    std::string _tooltipId;
    std::string _tooltipTitle;

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Services::ICameraProvider> _cameraProvider;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;

    FIELDS(_puzzleTitle, _emptyPuzzleImage, _puzzlePiece);
};

}
