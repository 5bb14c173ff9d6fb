#pragma once

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "puzzle/api/hook_component.h"
#include "puzzle/game/slots.h"

namespace Pelagrin {
class RawImage;
}

namespace Mahjong::Game {

/// Fits the puzzle's camera to the stage's height and to the slot row's width.
class CameraResize : public APIHookBaseMono {
public:
    static constexpr float SMALL = 10.5f;
    static constexpr float BIG = 11.2f;
    static constexpr float MAX = 11.5f;
    static constexpr float EXTRA_SLOT = 1;

    int HookOrder() const override { return 1; }
    Task<> OnSessionInstalled(Ref<Container> container, CancellationToken ct) override;
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) override;
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    float GetDynamicSize() const;
    Task<> Resize();

    float _resizeTime = 0;
    float _startSizeRatio = 1;
    float _punchTime = 0;
    Curve _punchCurve;
    Handle<Camera> _camera;
    FIELDS(_resizeTime, _startSizeRatio, _punchTime, _punchCurve, _camera);

    Inject<ISlotsHandler> _collector;
    Ref<MahjongLevel> _level;
    int _stage = 0;
    CancellationToken _session;
    CancellationSource _move;
};

/// Has a second camera follow the puzzle's and draw into an image of the interface, so that chosen tiles can show
/// above a tutorial's dimming.
class OverlayCameraManager : public Component {
private:
    void WhenCreated() override;
    void LateUpdate() override;
    void FitTexture();

    Handle<RawImage> _targetRawImage;
    Handle<Camera> _overlayCamera;
    Handle<Camera> _targetCamera;
    FIELDS(_targetRawImage, _overlayCamera, _targetCamera);
};

}
