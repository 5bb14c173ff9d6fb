/*
 * Moves a tile by posing it each frame between two timed keyframes. A new move first finishes the
 * running one as incomplete, then `Begin` takes the present pose as its start; `Redirect` instead
 * replaces the running move with its own remainder, bent to a new end. `Update` poses the tile
 * until the end time has passed and then calls `Finish`, which clears the move before it runs the
 * callback, so the callback may start another.
 */
#include "puzzle/chip/transition_manager.h"

#include "engine/tween/tween.h"

namespace Mahjong::Chip {

REGISTER_TYPE(TransitionManager);

Keyframe ChipTransition::Interpolate(double time) const {
    // The subtraction is done in double, since a large clock value would lose its small steps in a
    // float.
    const auto elapsed = static_cast<float>(time - Start.Time);
    const float t = Lerp(Start.T, End.T, InverseLerp(0, static_cast<float>(End.Time - Start.Time), elapsed));
    // Take an OutQuad move cut at half its time, where the ease is 0.75. Halfway through the rest,
    // `t` is 0.75 and the ease 0.9375, so the share is 0.1875 / 0.25 = 0.75 of what is left, just
    // where the uncut move would be.
    const float share = InverseLerp(Easing.Evaluate(Start.T), Easing.Evaluate(End.T), Easing.Evaluate(t));
    return {Lerp(Start.Position, End.Position, share), Lerp(Start.Scale, End.Scale, share),
            Lerp(Start.Angle, End.Angle, share), time, t};
}

ChipTransition ChipTransition::CutFrom(double time) const {
    ChipTransition rest = *this;
    rest.Start = Interpolate(time);
    return rest;
}

ChipTransition ChipTransition::WithNewDestination(Vec3 newEnd) const {
    ChipTransition bent = *this;
    bent.End.Position = newEnd;
    return bent;
}

Vec3 TransitionManager::Destination() const {
    return _currentTransition ? _currentTransition->End.Position : GetNode().Position();
}

void TransitionManager::Move(bool fromField, Vec2 target, int index, TransitionCallback callback) {
    Interrupt();
    // Stored after the interruption, so the callback of the interrupted move still gets its own
    // index.
    _index = index;
    Begin(target, DEFAULT_TIME, DefaultEasing, std::move(callback), fromField);
    // Raised last, so listeners already find the new move running and its destination set.
    OnMove.Invoke();
}

void TransitionManager::MoveDiscard(Vec2 target, TransitionCallback callback) {
    Interrupt();
    Node& node = GetNode();
    // From 1 and not from the present scale, to which a pulse that began within another would return.
    Tweens::Value(node, 1.f, 1.05f, 0.2f, [&node](float scale) { node.SetLocalScale(scale); })
        .SetEase(Ease::OutQuart)
        .SetLoops(2, LoopType::Yoyo);
    Begin(target, DISCARD_TIME, DiscardEasing, std::move(callback));
}

void TransitionManager::Redirect(Vec2 newTarget, int index, TransitionCallback callback) {
    if (!_currentTransition)
        return Move(false, newTarget, index, std::move(callback));
    _currentTransition = _currentTransition->CutFrom(FrameTime::Now()).WithNewDestination(Vec3(newTarget, 0));
}

float TransitionManager::MoveDurationByDistance(Vec2 target, TransitionCallback callback) {
    constexpr float ShortWay = 7;
    constexpr float ExtraSecondsPerUnit = 0.04f;

    Interrupt();
    const float distance = glm::distance(Vec2(GetNode().Position()), target);
    // The extra time keeps short ways from looking like a jump: 2 units take 0.09 + 0.2 = 0.29 s,
    // and 11 units take 0.5 s with nothing added.
    const float duration = distance / UNDO_SPEED + std::max(ShortWay - distance, 0.f) * ExtraSecondsPerUnit;
    Begin(target, duration, UndoEasing, std::move(callback));
    return duration;
}

void TransitionManager::Begin(Vec2 target, float seconds, Ease ease, TransitionCallback callback, bool fromField) {
    const Node& node = GetNode();
    const double now = FrameTime::Now();
    // The remainder brings the angle within 180 degrees of zero, so a tile at 350 turns back by 10
    // and not by 350.
    _currentTransition = {
        .Start = {node.Position(), node.LocalScale(), std::remainder(node.Angle(), 360.f), now, 0},
        .End = {Vec3(target, 0), Vec3(1), 0, now + seconds, 1},
        .Easing = ease,
        .Callback = std::move(callback),
        .FromField = fromField,
    };
}

void TransitionManager::Update() {
    if (!_currentTransition)
        return;
    const double now = FrameTime::Now();
    if (now <= _currentTransition->Start.Time)
        return;
    const bool arrived = now > _currentTransition->End.Time;
    // On arrival the end keyframe itself is used, so the tile lands exactly on its target however
    // late the frame is.
    const Keyframe pose = arrived ? _currentTransition->End : _currentTransition->Interpolate(now);
    GetNode().SetPosition(pose.Position);
    GetNode().SetAngle(pose.Angle);
    GetNode().SetLocalScale(pose.Scale);
    // The pose is written first, so the callback finds the tile at its destination.
    if (arrived)
        Finish(true);
}

void TransitionManager::Finish(bool complete) {
    // Without a running move nothing is called, which makes `Interrupt` harmless on an idle tile.
    if (const auto move = std::exchange(_currentTransition, std::nullopt))
        move->Callback(GetComponent<IChip>(), move->FromField, int(_index), complete);
}

}
