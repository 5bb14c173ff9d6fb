/*
 * Passes presses and releases to the player and shows its progress; a press vibrates and restarts
 * the pulse even without a player.
 */
#include "kits/qte/qte_view.h"

#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin::Game::Components::Qte {

REGISTER_TYPE(QteView);

namespace {
constexpr float PulseSeconds = 0.25f;
}

void QteView::Destroy() {
    if (_root)
        _root->Destroy();
    else
        GetNode().Destroy();
}

void QteView::PointerDown(const PointerEvent&) {
    _vibrate->VibrateMedium();
    _pulseTime = 0;
    if (_player)
        _player->InputPressed();
}

void QteView::PointerUp(const PointerEvent&) {
    if (_player)
        _player->InputReleased();
}

void QteView::Update() {
    if (_progressFill && _player)
        _progressFill->FillAmount = std::clamp(_player->Progress(), 0.0f, 1.0f);
    if (_pulse) {
        _pulseTime = std::min(_pulseTime + FrameTime::Delta(TimeKind::Real), PulseSeconds);
        // Half a sine wave: the scale peaks at 1.15 after 0.125 seconds and is back at 1 after
        // 0.25, where the capped time holds it.
        const float swell = std::sin(_pulseTime / PulseSeconds * 3.14159265f) * 0.15f;
        _pulse->SetLocalScale(Vec3(1 + swell, 1 + swell, 1));
    }
}

}
