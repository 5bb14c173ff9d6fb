#include "puzzle/field/camera_animations.h"

namespace Mahjong::Field {

REGISTER_TYPE(CameraAnimations);

void CameraAnimations::Shake(float seconds, float strength, int vibrato, CancellationToken ct) {
    // Ending the last shake first keeps a displaced camera from being taken for one at rest.
    _shake.Kill();
    const Vec3 rest = _camera->LocalPosition();
    _shake = Tweens::ShakePosition(_camera, seconds, Vec3(strength, strength, 0), vibrato)
                 .OnKill(Callback<>::Unowned([camera = _camera, rest] {
                     if (camera)
                         camera->SetLocalPosition(rest);
                 }));
    _shake.Wait(std::move(ct));
}

}
