/*
 * Sizes the game camera to the stage's tiles and the slot row, and has a second camera draw the
 * same view into a texture shown by an image. The session's hooks set the level and stage that the
 * size is computed from. The opening tween and later resizes restart the same move.
 */
#include "puzzle/game/cameras.h"

#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"

namespace Mahjong::Game {

REGISTER_TYPE(CameraResize);
REGISTER_TYPE(OverlayCameraManager);

Task<> CameraResize::OnSessionInstalled(Ref<Container> container, CancellationToken ct) {
    // Kept for resizes that the slot row's event starts, as those bring no token.
    _session = std::move(ct);
    _collector->OnSizeChanged.Subscribe(this, &CameraResize::Resize);
    return {};
}

Task<> CameraResize::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    _level = sessionPayload->MahjongLevel;
    _stage = sessionPayload->StartStage;
    const CancellationToken token = _move.Restart(ct);
    const float size = GetDynamicSize();
    // Starts off size and settles: with a size of 10 and a ratio of 1.2, it goes from 12 to 10.
    // The tween isn't awaited, so the session's start doesn't wait for it.
    _camera->OrthographicSize = size * _startSizeRatio;
    Tweens::OrthographicSize(_camera, size, _punchTime).SetEase(_punchCurve).Wait(token);
    return {};
}

Task<> CameraResize::OnStageDone(Ref<StageResult> result, CancellationToken ct) {
    if (result->ResultType == SessionResultType::Success) {
        _stage = result->StageIndex + 1;
        Resize();
    }
    return {};
}

Task<> CameraResize::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    _collector->OnSizeChanged.Unsubscribe(this);
    return {};
}

float CameraResize::GetDynamicSize() const {
    constexpr float HighestForSmall = 6;

    // After the last stage is won the index is one past the end; with 3 stages, 3 becomes 2 and
    // the last stage's size stays.
    const MahjongStage& stage = *_level->Stages[std::clamp(_stage, 0, Count(_level->Stages) - 1)];
    const bool tall = std::ranges::any_of(stage.Level.chipsLocations,
                                          [](const ChipLocation& chip) { return chip.Position.y > HighestForSmall; });
    return std::min((tall ? BIG : SMALL) + (_collector->Count() > ISlots::DEFAULT ? EXTRA_SLOT : 0), MAX);
}

Task<> CameraResize::Resize() {
    const CancellationToken token = _move.Restart(_session, DestroyToken());
    const float target = GetDynamicSize();
    for (float elapsed = 0; elapsed < _resizeTime;) {
        co_await NextFrame(token);
        elapsed += FrameTime::Delta();
        // Starts from the current size each frame, so the move eases out: at each quarter of the
        // time, 0.75, 0.375, about 0.09 and then none of the gap is left.
        _camera->OrthographicSize = Lerp(_camera->OrthographicSize, target, elapsed / _resizeTime);
    }
}

void OverlayCameraManager::WhenCreated() {
    _overlayCamera->SetEnabled(true);
    _targetRawImage->SetEnabled(true);
    FitTexture();
    Screen::OnResized().Subscribe(this, &OverlayCameraManager::FitTexture);
}

void OverlayCameraManager::FitTexture() {
    const Vec2Int pixels(Screen::Size());
    // Camera and image must share the one texture, so both are switched together on each resize.
    _overlayCamera->Target = _targetRawImage->Texture = RenderTexture::Create(pixels.x, pixels.y);
}

void OverlayCameraManager::LateUpdate() {
    if (!_targetCamera)
        return;
    _overlayCamera->GetNode().SetPosition(_targetCamera->GetNode().Position());
    _overlayCamera->OrthographicSize = _targetCamera->OrthographicSize;
    _overlayCamera->GrowthPivot = _targetCamera->GrowthPivot;
}

}
