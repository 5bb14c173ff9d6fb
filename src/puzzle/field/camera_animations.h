/*
 * Shakes the camera node at two fixed strengths through one shared tween, so a new shake replaces
 * the last, and disabling the component puts the camera back at rest.
 */
#pragma once

#include "engine/tween/tween.h"
#include "puzzle/field/mahjong_root.h"

namespace Mahjong::Field {

class CameraAnimations : public Component, public ICameraAnimations {
public:
    void ShakeMedium(CancellationToken ct) override { Shake(0.5f, 1, 20, ct); }
    void ShakeLight(CancellationToken ct) override { Shake(0.25f, 0.2f, 10, ct); }

private:
    void WhenDisabled() override { _shake.Kill(); }
    void Shake(float seconds, float strength, int vibrato, CancellationToken ct);

    Handle<Node> _camera;
    FIELDS(_camera);

    Tween _shake;
};

}
