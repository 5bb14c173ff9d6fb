#pragma once

#include "engine/scene/node.h"
#include "engine/tween/curve.h"
#include "engine/tween/path.h"
#include "runtime/loop.h"

namespace Pelagrin {

class Camera;
class CanvasGroup;
class Image;
class Renderer;

namespace Detail {
class TweenState;
}

ENUM(LoopType, Restart, Yoyo, Incremental);

/// What a cancelled token does to a tween and to whoever awaits it.
enum class OnCancel {
    /// Stops in place; the wait ends normally.
    Stop,
    /// Jumps to the end; the wait ends normally.
    Complete,
    /// Stops in place; the wait ends as cancelled.
    Throw,
    /// Stops in place; the wait is never resumed.
    Abandon,
};

/// A running change, or none. It plays from the next tween update, on inactive objects too, reads its start value when
/// it starts, and ends quietly when its target is destroyed, back in its pool or out of its scope.
/// Copies name the same tween, and every operation is harmless on one that has ended.
class Tween {
public:
    static constexpr int Endless = -1;

    Tween() = default;
    explicit Tween(std::shared_ptr<Detail::TweenState> state) : _state(std::move(state)) {}

    /// An `Ease` or an authored curve. The default is `OutQuad`; `Linear` for a sequence, jump or shake.
    Tween SetEase(Curve ease) const;
    Tween SetDelay(float seconds) const;
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    Tween SetTime(TimeKind time) const;
    Tween SetTimeScale(float scale) const;
    /// The end value is added to the start value.
    Tween SetRelative() const;

    /// `tween.OnComplete({this, [this] { ... }})`.
    Tween OnStart(Callback<> callback) const;
    Tween OnUpdate(Callback<> callback) const;
    Tween OnStepComplete(Callback<> callback) const;
    Tween OnComplete(Callback<> callback) const;
    /// Runs however the tween ends, also after `OnComplete`.
    Tween OnKill(Callback<> callback) const;

    void Kill() const;
    /// Jumps to the end, with its callbacks.
    void Complete() const;
    void Pause() const;
    void Play() const;
    bool IsActive() const;
    bool IsPlaying() const;
    float Duration() const;
    float Elapsed() const;

    /// Ends when the tween completes or is killed. `co_await tween` waits without a token.
    Task<> Wait(CancellationToken token = {}, OnCancel onCancel = OnCancel::Stop) const;
    Task<>::Awaiter operator co_await() const { return Task<>::Awaiter(Wait().State()); }

protected:
    friend class Sequence;

    std::shared_ptr<Detail::TweenState> _state;
};

/// Tweens, pauses and calls on one time line. It takes over the tweens that it is given.
class Sequence : public Tween {
public:
    Sequence() = default;
    /// It belongs to `target` as a tween does.
    explicit Sequence(Borrowed<Object> target);

    Sequence Append(const Tween& tween) const;
    /// Starts together with what was appended last.
    Sequence Join(const Tween& tween) const;
    Sequence Insert(float time, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(Callback<> callback) const;
    Sequence InsertCallback(float time, Callback<> callback) const;
};

/// `co_await Tweens::Scale(_icon, 1.2f, 0.3f).SetEase(Ease::OutBack);`
namespace Tweens {

/// Any value. `set` is called only while `target` lives, so it may capture the target and nothing shorter-lived.
Tween Value(Borrowed<Object> target, float from, float to, float seconds, std::function<void(float)> set);
Tween Value(Borrowed<Object> target, Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> set);
Tween Value(Borrowed<Object> target, Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> set);
Tween Value(Borrowed<Object> target, Color from, Color to, float seconds, std::function<void(Color)> set);
Tween DelayedCall(Borrowed<Object> target, float seconds, Callback<> callback);

Tween Move(Borrowed<Node> node, Vec3 to, float seconds);
Tween MoveX(Borrowed<Node> node, float to, float seconds);
Tween MoveY(Borrowed<Node> node, float to, float seconds);
Tween LocalMove(Borrowed<Node> node, Vec3 to, float seconds);
Tween LocalMoveX(Borrowed<Node> node, float to, float seconds);
Tween LocalMoveY(Borrowed<Node> node, float to, float seconds);
Tween AnchoredMove(Borrowed<Node> node, Vec2 to, float seconds);
Tween AnchoredMoveX(Borrowed<Node> node, float to, float seconds);
Tween AnchoredMoveY(Borrowed<Node> node, float to, float seconds);
Tween SizeDelta(Borrowed<Node> node, Vec2 to, float seconds);
Tween Scale(Borrowed<Node> node, float to, float seconds);
Tween Scale(Borrowed<Node> node, Vec3 to, float seconds);
Tween ScaleX(Borrowed<Node> node, float to, float seconds);
Tween ScaleY(Borrowed<Node> node, float to, float seconds);
/// Local, through the whole difference: 720 turns twice.
Tween Rotate(Borrowed<Node> node, float toDegrees, float seconds);
Tween Rotate(Borrowed<Node> node, Vec3 toDegrees, float seconds);

Tween Jump(Borrowed<Node> node, Vec3 to, float height, int jumps, float seconds);
Tween LocalJump(Borrowed<Node> node, Vec3 to, float height, int jumps, float seconds);
/// From where the node is, at an even speed. A Bézier path has three points a leg: the end, then its two controls.
Tween Path(Borrowed<Node> node, std::vector<Vec3> points, float seconds, PathType type = PathType::Linear);
Tween LocalPath(Borrowed<Node> node, std::vector<Vec3> points, float seconds, PathType type = PathType::Linear);

Tween PunchPosition(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween ShakePosition(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato = 10, float randomness = 90);
Tween ShakeScale(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato = 10, float randomness = 90);
Tween ShakeRotation(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato = 10, float randomness = 90);

Tween Fade(Borrowed<Renderer> renderer, float to, float seconds);
Tween Fade(Borrowed<CanvasGroup> group, float to, float seconds);
Tween Tint(Borrowed<Renderer> renderer, Color to, float seconds);
Tween FillAmount(Borrowed<Image> image, float to, float seconds);
Tween OrthographicSize(Borrowed<Camera> camera, float to, float seconds);

void KillAll(Borrowed<Object> target);
void CompleteAll(Borrowed<Object> target);
std::vector<Tween> Of(Borrowed<Object> target);

}

}
