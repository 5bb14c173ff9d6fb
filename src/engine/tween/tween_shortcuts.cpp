/*
 * Turns one-line requests such as move, fade or shake into running tweens. Apart from DelayedCall,
 * which builds a Sequence, the public functions choose a target, an end value and a way to read
 * and write it, and pass them to the helpers at the top. These give StartTween a function that
 * reads the start value when the tween first plays and returns a writer for the eased progress.
 * Node vectors go through a Channel, fields of other components through a pointer. The lambdas
 * hold raw pointers and rely on TweenState checking the target before it shows anything.
 */
#include "engine/render/camera.h"
#include "engine/tween/path.h"
#include "engine/tween/tween_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/random.h"

namespace Pelagrin::Tweens {

namespace {

using Detail::StartTween;
using Detail::TweenWriter;

/// One of a node's vectors.
struct Channel {
    // Plain function pointers without captures, so that a Channel can be a constant and is cheap
    // to copy into the lambdas; the node is passed in at each call.
    Vec3 (*Get)(const Node&);
    void (*Set)(Node&, Vec3);
};

constexpr Channel WorldPosition{[](const Node& node) { return node.Position(); },
                                [](Node& node, Vec3 to) { node.SetPosition(to); }};
constexpr Channel LocalPosition{[](const Node& node) { return node.LocalPosition(); },
                                [](Node& node, Vec3 to) { node.SetLocalPosition(to); }};
// Two-dimensional values travel as a Vec3 with z at 0, and z is dropped again on writing, so the
// helpers need only one vector type.
constexpr Channel AnchoredPosition{[](const Node& node) { return Vec3(node.AnchoredPosition(), 0); },
                                   [](Node& node, Vec3 to) { node.SetAnchoredPosition(Vec2(to)); }};
constexpr Channel Size{[](const Node& node) { return Vec3(node.SizeDelta(), 0); },
                       [](Node& node, Vec3 to) { node.SetSizeDelta(Vec2(to)); }};
constexpr Channel LocalScale{[](const Node& node) { return node.LocalScale(); },
                             [](Node& node, Vec3 to) { node.SetLocalScale(to); }};
constexpr Channel LocalRotation{[](const Node& node) { return node.LocalRotation(); },
                                [](Node& node, Vec3 to) { node.SetLocalRotation(to); }};

/// Exact at both ends.
template <class T>
T Blend(const T& from, const T& to, float progress) {
    // At progress 1 the end value is returned as it is, because the interpolation may miss it by a
    // rounding error. Progress outside 0..1 is let through, so that an ease may overshoot.
    return progress == 1 ? to : LerpUnclamped(from, to, progress);
}

// The base of the plain from-to tweens. `get` is called once, when the tween first plays, so a
// delayed tween starts from the value of that moment and not from the value at the call. The end
// is fixed then too: from 3 with `to` 2 it is 2, or 5 if the tween is relative.
template <class T, class Get, class Set>
Tween To(Object* target, T to, float seconds, Get get, Set set) {
    return StartTween(target, seconds, Ease::OutQuad, [to, get, set](bool relative) -> TweenWriter {
        const T from = get();
        return [set, from, end = relative ? from + to : to](float progress) { set(Blend(from, end, progress)); };
    });
}

template <class T>
Tween Between(Borrowed<Object> target, T from, T to, float seconds, std::function<void(T)> set) {
    // The given start stands in for a value read from the target, so `To` needs no case of its
    // own. A relative tween ends at `from` + `to`.
    return To(target.Get(), to, seconds, [from] { return from; }, std::move(set));
}

/// For a public field of the target.
template <class T>
Tween FieldTo(Object* target, T* field, T to, float seconds) {
    // `field` must lie inside `target`: the target's lifetime is the only one that is checked
    // before the pointer is used.
    return To(target, to, seconds, [field] { return *field; }, [field](T value) { *field = value; });
}

// Writes all three components at each step, so two such tweens on one channel overwrite each
// other. Use AxisTo where the axes must move apart.
Tween ChannelTo(Node* node, Channel channel, Vec3 to, float seconds) {
    return To(node, to, seconds, [=] { return channel.Get(*node); }, [=](Vec3 value) { channel.Set(*node, value); });
}

/// The other axes stay free for other tweens.
Tween AxisTo(Node* node, Channel channel, int axis, float to, float seconds) {
    return To(
        node, to, seconds, [=] { return channel.Get(*node)[axis]; },
        [=](float value) {
            // Read afresh at each write. A vector kept from the start would undo what other tweens
            // have done to the other two axes since.
            Vec3 whole = channel.Get(*node);
            whole[axis] = value;
            channel.Set(*node, whole);
        });
}

// Adds a row of equal arcs in y to a straight blend. Both follow the same eased progress, hence
// the linear default: another ease also changes the pace of the hops.
Tween JumpTo(Node* node, Channel channel, Vec3 to, float height, int jumps, float seconds) {
    return StartTween(node, seconds, Ease::Linear, [=](bool relative) -> TweenWriter {
        const Vec3 from = channel.Get(*node);
        return [=, end = relative ? from + to : to](float progress) {
            // The share of the present hop, 0..1. With 2 jumps, progress 0.25 gives 0.5, the top
            // of the first hop, and progress 0.5 gives 0, the landing between the two. Fewer than
            // one jump counts as one.
            const float hop = Repeat(progress * static_cast<float>(std::max(jumps, 1)), 1);
            // 4 * hop * (1 - hop) is a parabola that is 0 at both ends and 1 in the middle, so the
            // top is exactly `height` above the straight line. At progress 1 the hop share wraps
            // to 0 and the node lands on the end itself.
            channel.Set(*node, Blend(from, end, progress) + Vec3(0, 4 * height * hop * (1 - hop), 0));
        };
    });
}

Tween Along(Node* node, Channel channel, std::vector<Vec3> points, float seconds, PathType type) {
    return StartTween(node, seconds, Ease::OutQuad, [=](bool relative) -> TweenWriter {
        const Vec3 from = channel.Get(*node);
        // A relative path is built around zero and moved to the start on writing. From x = 5 with
        // a single point at x = 2, a relative path runs from 0 to 2 and writes 5 to 7, while an
        // absolute one runs from 5 to 2.
        const Vec3 origin = relative ? from : Vec3(0);
        return [=, path = MotionPath(from - origin, points, type)](float progress) {
            channel.Set(*node, origin + path.Evaluate(progress));
        };
    });
}

/// Swings from the present value through the offsets and back. Later swings are slower, as they die away.
Tween Swing(Node* node, Channel channel, std::vector<Vec3> offsets, float seconds, Ease ease) {
    // The zeros at both ends make the motion leave from the rest value and come back to it. With
    // them there is one swing fewer than there are offsets. SetRelative changes nothing here, as
    // the offsets already count from the rest value.
    offsets.insert(offsets.begin(), Vec3(0));
    offsets.emplace_back(0);
    return StartTween(node, seconds, ease, [=](bool) -> TweenWriter {
        return [=, rest = channel.Get(*node)](float progress) {
            // Swing n lasts n units of time, so the first n together last n (n + 1) / 2.
            const auto swings = static_cast<float>(offsets.size() - 1);
            // Progress is clamped because a negative one, from an ease that undershoots, could
            // bring a negative number under the root below. Three swings last 1 + 2 + 3 = 6 units,
            // so progress 0.25 stands at 1.5 units.
            const float units = Clamp01(progress) * swings * (swings + 1) / 2;
            // Solves n (n + 1) / 2 = units for the number of finished swings: 1.5 units give 1.30,
            // so one is done. At the very end 6 units give 3, which the minimum brings down to 2,
            // as there is no fourth swing to index.
            const float done = std::min(std::floor((std::sqrt(8 * units + 1) - 1) / 2), swings - 1);
            // How far the present swing has come: (1.5 - 1) / 2 = 0.25 of the second one. At the
            // very end it is (6 - 3) / 3 = 1, which lands on the closing zero.
            const float share = (units - done * (done + 1) / 2) / (done + 1);
            const auto index = static_cast<size_t>(done);
            // The first swing sets off at full speed, like a blow. The others slow down at both
            // ends, where the direction turns.
            const Ease shape = index == 0 ? Ease::OutSine : Ease::InOutSine;
            channel.Set(*node, rest + Blend(offsets[index], offsets[index + 1], Evaluate(shape, share)));
        };
    });
}

// `vibrato` counts swings per second: 10 over 0.35 s gives 3. Two is the least that works, one
// swing out and one back, and also covers zero or negative input.
int SwingCount(int vibrato, float seconds) {
    return std::max(static_cast<int>(static_cast<float>(vibrato) * seconds), 2);
}

// The strength of a swing, falling in even steps from 1: with a count of 4 it is 1, 0.75, 0.5.
float Decay(int swing, int count) {
    return 1 - static_cast<float>(swing) / static_cast<float>(count);
}

// Even swings go along `punch`, odd ones against it, scaled by the elasticity. A punch of 10 with
// 4 swings and elasticity 0.5 visits 10, -3.75 and 5, then rests. With elasticity 0 it returns to
// rest between blows and never crosses to the other side.
Tween Punch(Node* node, Channel channel, Vec3 punch, float seconds, int vibrato, float elasticity) {
    const int count = SwingCount(vibrato, seconds);
    std::vector<Vec3> offsets;
    for (int swing = 0; swing + 1 < count; ++swing) {
        offsets.push_back(punch * Decay(swing, count) * (swing % 2 == 0 ? 1 : -Clamp01(elasticity)));
    }
    return Swing(node, channel, std::move(offsets), seconds, Ease::OutQuad);
}

/// Each swing goes roughly against the one before, off by up to `randomness` degrees.
Tween Shake(Node* node, Channel channel, Vec3 strength, float seconds, int vibrato, float randomness) {
    // A generator of its own, so that a shake never changes the chances that the game's rules draw.
    Random random(static_cast<std::uint64_t>(FrameTime::FrameCount()) + Of(node).size());
    const int count = SwingCount(vibrato, seconds);
    std::vector<Vec3> offsets;
    // The seed comes from the frame and the number of tweens on the node, so shakes begun in one
    // frame on nodes with equally many tweens draw the same angles.
    float degrees = random.Range(0.0f, 360.0f);
    for (int swing = 0; swing + 1 < count; ++swing) {
        const float angle = degrees * DegreesToRadians;
        // A unit direction in the xy plane with z switching between 1 and -1; `strength` then
        // scales each axis by itself.
        const Vec3 direction(std::cos(angle), std::sin(angle), swing % 2 == 0 ? 1 : -1);
        offsets.push_back(direction * strength * Decay(swing, count));
        // Half a turn plus or minus `randomness`: with 90, the next swing turns by 90 to 270
        // degrees, and with 0 the shake stays on one line.
        degrees += 180 + random.Range(-randomness, randomness);
    }
    return Swing(node, channel, std::move(offsets), seconds, Ease::Linear);
}

}

Tween Value(Borrowed<Object> target, float from, float to, float seconds, std::function<void(float)> set) {
    return Between(target, from, to, seconds, std::move(set));
}

Tween Value(Borrowed<Object> target, Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> set) {
    return Between(target, from, to, seconds, std::move(set));
}

Tween Value(Borrowed<Object> target, Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> set) {
    return Between(target, from, to, seconds, std::move(set));
}

Tween Value(Borrowed<Object> target, Color from, Color to, float seconds, std::function<void(Color)> set) {
    return Between(target, from, to, seconds, std::move(set));
}

Tween DelayedCall(Borrowed<Object> target, float seconds, Callback<> callback) {
    // The returned Tween shares the sequence's state, so killing it before the time is up also
    // drops the call.
    return Sequence(target).AppendInterval(seconds).AppendCallback(std::move(callback));
}

Tween Move(Borrowed<Node> node, Vec3 to, float seconds) {
    return ChannelTo(node.Get(), WorldPosition, to, seconds);
}

Tween MoveX(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), WorldPosition, 0, to, seconds);
}

Tween MoveY(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), WorldPosition, 1, to, seconds);
}

Tween LocalMove(Borrowed<Node> node, Vec3 to, float seconds) {
    return ChannelTo(node.Get(), LocalPosition, to, seconds);
}

Tween LocalMoveX(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), LocalPosition, 0, to, seconds);
}

Tween LocalMoveY(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), LocalPosition, 1, to, seconds);
}

Tween AnchoredMove(Borrowed<Node> node, Vec2 to, float seconds) {
    return ChannelTo(node.Get(), AnchoredPosition, Vec3(to, 0), seconds);
}

Tween AnchoredMoveX(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), AnchoredPosition, 0, to, seconds);
}

Tween AnchoredMoveY(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), AnchoredPosition, 1, to, seconds);
}

Tween Scale(Borrowed<Node> node, Vec3 to, float seconds) {
    return ChannelTo(node.Get(), LocalScale, to, seconds);
}

Tween ScaleX(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), LocalScale, 0, to, seconds);
}

Tween ScaleY(Borrowed<Node> node, float to, float seconds) {
    return AxisTo(node.Get(), LocalScale, 1, to, seconds);
}

Tween Scale(Borrowed<Node> node, float to, float seconds) {
    // Sets all three axes to the same value, z included.
    return Scale(node, Vec3(to), seconds);
}

Tween SizeDelta(Borrowed<Node> node, Vec2 to, float seconds) {
    return ChannelTo(node.Get(), Size, Vec3(to, 0), seconds);
}

Tween Rotate(Borrowed<Node> node, float toDegrees, float seconds) {
    // Turns about z only and leaves x and y to other tweens.
    return AxisTo(node.Get(), LocalRotation, 2, toDegrees, seconds);
}

Tween Rotate(Borrowed<Node> node, Vec3 toDegrees, float seconds) {
    return ChannelTo(node.Get(), LocalRotation, toDegrees, seconds);
}

Tween Jump(Borrowed<Node> node, Vec3 to, float height, int jumps, float seconds) {
    return JumpTo(node.Get(), WorldPosition, to, height, jumps, seconds);
}

Tween Path(Borrowed<Node> node, std::vector<Vec3> points, float seconds, PathType type) {
    return Along(node.Get(), WorldPosition, std::move(points), seconds, type);
}

Tween LocalJump(Borrowed<Node> node, Vec3 to, float height, int jumps, float seconds) {
    return JumpTo(node.Get(), LocalPosition, to, height, jumps, seconds);
}

Tween LocalPath(Borrowed<Node> node, std::vector<Vec3> points, float seconds, PathType type) {
    return Along(node.Get(), LocalPosition, std::move(points), seconds, type);
}

Tween PunchPosition(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato, float elasticity) {
    return Punch(node.Get(), LocalPosition, punch, seconds, vibrato, elasticity);
}

Tween PunchScale(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato, float elasticity) {
    return Punch(node.Get(), LocalScale, punch, seconds, vibrato, elasticity);
}

Tween PunchRotation(Borrowed<Node> node, Vec3 punch, float seconds, int vibrato, float elasticity) {
    return Punch(node.Get(), LocalRotation, punch, seconds, vibrato, elasticity);
}

Tween ShakePosition(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato, float randomness) {
    // The z strength is dropped, so a shaken node keeps its depth.
    return Shake(node.Get(), LocalPosition, Vec3(Vec2(strength), 0), seconds, vibrato, randomness);
}

Tween ShakeScale(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato, float randomness) {
    return Shake(node.Get(), LocalScale, strength, seconds, vibrato, randomness);
}

Tween ShakeRotation(Borrowed<Node> node, float seconds, Vec3 strength, int vibrato, float randomness) {
    return Shake(node.Get(), LocalRotation, strength, seconds, vibrato, randomness);
}

Tween Fade(Borrowed<Renderer> renderer, float to, float seconds) {
    // The handle is tested first because taking the field's address already dereferences it. An
    // empty Tween takes every later call without effect.
    return renderer ? FieldTo(renderer.Get(), &renderer->Color.A, to, seconds) : Tween();
}

Tween Fade(Borrowed<CanvasGroup> group, float to, float seconds) {
    return group ? FieldTo(group.Get(), &group->Alpha, to, seconds) : Tween();
}

Tween Tint(Borrowed<Renderer> renderer, Color to, float seconds) {
    // Writes the whole colour, alpha included, so it competes with a Fade that runs on the same
    // renderer.
    return renderer ? FieldTo(renderer.Get(), &renderer->Color, to, seconds) : Tween();
}

Tween FillAmount(Borrowed<Image> image, float to, float seconds) {
    return image ? FieldTo(image.Get(), &image->FillAmount, to, seconds) : Tween();
}

Tween OrthographicSize(Borrowed<Camera> camera, float to, float seconds) {
    return camera ? FieldTo(camera.Get(), &camera->OrthographicSize, to, seconds) : Tween();
}

}
