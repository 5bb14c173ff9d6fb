/*
 * Declares a two-part slot animation and the controller that plays it. The view holds the timings
 * and curves set in the scene, and one time scale that both halves read when they start their
 * tweens.
 */
#pragma once

#include "engine/tween/curve.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Pelagrin {
class ParticleSystem;
}
namespace Pelagrin::Core::PoolSystem {
class IPoolSystem;
}
namespace Mahjong::Game {
class ISlotsHandler;
}

namespace Mahjong::UI {

/// Presents an extra slot and flies it to the row. A cancellation ends either half quietly.
class ISuperSlotPopupView : public virtual IUIView {
public:
    virtual Task<> Show(CancellationToken ct) = 0;
    /// `point` is in the puzzle's world. `addSlot` is called once on the way.
    virtual Task<> Play(Handle<Node> point, Callback<> addSlot, CancellationToken ct) = 0;
};

// Adds no members; it gives the same contract a type of its own.
class IAdsSlotPopupView : public ISuperSlotPopupView {};

class SuperSlotPopupView final : public UIView, public IAdsSlotPopupView {
public:
    Task<> Show(CancellationToken ct) override;
    Task<> Play(Handle<Node> point, Callback<> addSlot, CancellationToken ct) override;

private:
    void Skip();
    void EndParticles();
    // Moves the icon only in position; Play scales and turns it at the same time.
    Task<> Fly(Handle<Node> point, CancellationToken ct);
    /// Also calls when the wait is cancelled.
    Task<> CallAfter(float delay, Callback<> action, CancellationToken ct);
    // With a _timeScale of 4, 2 seconds become 0.5. The result is fixed when a tween or delay
    // starts, so a later change doesn't touch those already running.
    float Scaled(float seconds) const { return seconds / _timeScale; }

    Inject<Field::IMahjongRoot> _root;

    // From here to _iconStartScaleCurve are the settings of the opening; its times are in seconds,
    // before scaling.
    float _showTime = 0;
    float _fadeStartTime = 0;
    float _endParticleDelay = 0;
    Vec3 _startScale;
    float _targetFade = 0;
    Curve _startFadeCurve;
    // Also eases the icon's rotation in the closing.
    Curve _startRotationCurve;
    float _initialRotation = 0;
    Curve _iconStartScaleCurve;

    // From here to _endScale are the settings of the closing. Shrinking, fading and flight have
    // separate times, and Play waits for the longest.
    float _addSlotDelay = 0;
    float _fadeHideTime = 0;
    Curve _endFadeCurve;
    float _endAnimationTime = 0;
    float _endMoveTime = 0;
    Curve _moveCurve;
    Curve _scaleCurve;
    Vec3 _endScale;

    // Copied to _timeScale by a skip. It must be above zero, as durations are divided by it; 1
    // keeps the normal speed.
    float _skipTimescale = 1;
    Handle<Button> _skipButton;
    Handle<Image> _background;
    Handle<Node> _icon;
    std::vector<Handle<ParticleSystem>> _particles;

    float _timeScale = 1;
    // Renewed by each Show and cancelled by Skip; the closing doesn't use its token.
    CancellationSource _skipCts;

    FIELDS(_showTime, _fadeStartTime, _endParticleDelay, _startScale, _targetFade, _startFadeCurve, _startRotationCurve,
           _initialRotation, _iconStartScaleCurve, _addSlotDelay, _fadeHideTime, _endFadeCurve, _endAnimationTime,
           _endMoveTime, _moveCurve, _scaleCurve, _endScale, _skipTimescale, _skipButton, _background, _icon,
           _particles);
};

class SuperSlotAnimationController final : public virtual Object {
public:
    explicit SuperSlotAnimationController(Handle<ISuperSlotPopupView> view) : _view(std::move(view)) {}

    /// Plays the popup, which adds the slot, and disposes it.
    Task<> Play(CancellationToken ct);

private:
    // Passed to the view as the callback of its closing half.
    Task<> AddSlot(Handle<Node> point, CancellationToken ct);

    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    Inject<ISoundService> _sounds;
    Inject<Field::IMahjongRoot> _root;
    Inject<IVibrate> _vibrate;
    Inject<Game::ISlotsHandler> _slots;
    Handle<ISuperSlotPopupView> _view;
};

}
