/*
 * Turns a path over the rails into a timed schedule of animation steps. The path is first cut into
 * segments with start and end positions, then StepsBuilder makes up to four steps of each segment,
 * and the combined list gets its mix duration and its stride offsets. PathAnimation finally lays
 * the steps end to end, so that a time can be looked up as a step. A walk from idle and a walk
 * that replaces another differ in how the segments are cut and flagged; the rest is shared.
 */
#include "kits/storyteller/path_animation.h"

#include "kits/storyteller/character_component.h"

namespace Pelagrin::Game::Components::Character {
namespace {

std::optional<std::string> SurfaceOf(const Edge* edge) {
    return edge && edge->Type ? std::optional(edge->Type->Name) : std::nullopt;
}

// The clamp keeps the result between the two points even when a curve overshoots or a step is
// longer than its segment.
Vec3 Along(Vec3 start, Vec3 end, float fraction) {
    return start + (end - start) * std::clamp(fraction, 0.0f, 1.0f);
}

// Chaining needs the steps of all segments in one list, because a stride runs on across the
// vertices between them.
std::shared_ptr<PathAnimation> Finish(const Path& path, CharacterComponent& character,
                                      const std::vector<PathSegmentData>& segments, std::optional<float> mixDuration) {
    const StepsBuilder builder(character);
    std::vector<Step> steps;
    for (const PathSegmentData& data : segments) {
        for (Step& step : builder.BuildSegmentAnimations(data))
            steps.push_back(std::move(step));
    }
    PathAnimationBuilder::AddMixDuration(steps, mixDuration);
    PathAnimationBuilder::ChainContinuingAnimations(steps);
    return std::make_shared<PathAnimation>(path, std::move(steps));
}

}

// The ends follow the direction of travel, not the From and To of the edge. The three flags stay
// false for the caller to set.
PathSegmentData PathSegmentData::From(const Path::Segment& segment) {
    return {segment, segment.prevPoint->Position, segment.nextPoint->Position, segment.nextPoint,
            SurfaceOf(segment.edge)};
}

Vec3 StepMovement::Evaluate(float t) const {
    if (Curve)
        t = Curve->Evaluate(t);
    return Along(Start, End, t);
}

// The schedule points into _steps, so that vector must not change afterwards. Durations of 0.5, 2
// and 0.5 give the spans 0 to 0.5, 0.5 to 2.5 and 2.5 to 3.
PathAnimation::PathAnimation(Path source, std::vector<Step> steps)
    : _source(std::move(source)), _steps(std::move(steps)) {
    float time = 0;
    for (Step& step : _steps) {
        _queue.push_back({&step, time, time + step.Duration});
        time += step.Duration;
    }
    _duration = time;
}

const Scheduled<Step>* PathAnimation::GetStep(float time) const {
    if (_queue.empty())
        return nullptr;
    if (time > _duration)
        return &_queue.back();
    // Neighbours share their boundary, and the earlier step wins there: with spans 0 to 0.5 and
    // 0.5 to 2.5, time 0.5 is still the first step. A negative time gives the first step too.
    for (const Scheduled<Step>& item : _queue) {
        if (item.EndTime >= time)
            return &item;
    }
    return &_queue.back();
}

std::vector<PathSegmentData> PathParser::BuildPathSegments(const Path& path) {
    std::vector<PathSegmentData> segments;
    for (size_t i = 0; i < path.Length(); ++i) {
        PathSegmentData data = PathSegmentData::From(path[i]);
        data.IsFirst = i == 0;
        data.IsLast = i + 1 == path.Length();
        segments.push_back(data);
    }
    return segments;
}

// The character stands between two vertices, so the new path has to be joined to startPosition. If
// it was going from A to B and the path begins B to A, that first segment is shortened to start
// where it stands and marked as an interruption. Otherwise the rest of A to B is walked before the
// whole path, which has to begin at B or the position jumps. IsFirst stays false throughout, so no
// start step is made.
std::vector<PathSegmentData>
PathParser::BuildPathSegmentsInterrupted(const Path& path, const Path::Segment& interrupted, Vec3 startPosition) {
    std::vector<PathSegmentData> segments;
    if (path.Length() == 0)
        return segments;
    const Path::Segment& first = path[0];
    const bool turnsBack = first.nextPoint == interrupted.prevPoint && first.prevPoint == interrupted.nextPoint;
    size_t next = 0;
    if (turnsBack) {
        PathSegmentData data = PathSegmentData::From(first);
        data.Start = startPosition;
        data.IsInterruption = true;
        data.IsLast = path.Length() == 1;
        segments.push_back(data);
        next = 1;
    } else {
        // IsLast stays false here because the path is not empty, so at least one segment follows.
        PathSegmentData data = PathSegmentData::From(interrupted);
        data.Start = startPosition;
        segments.push_back(data);
    }
    for (size_t i = next; i < path.Length(); ++i) {
        PathSegmentData data = PathSegmentData::From(path[i]);
        data.IsLast = i + 1 == path.Length();
        segments.push_back(data);
    }
    return segments;
}

std::shared_ptr<PathAnimation> PathAnimationBuilder::MakeEmptyAnimation(const Path& path) {
    return std::make_shared<PathAnimation>(path, std::vector<Step>{});
}

std::shared_ptr<PathAnimation> PathAnimationBuilder::BuildFromIdle(const Path& path, CharacterComponent& character,
                                                                   std::optional<float> mixDuration) {
    if (path.Length() == 0)
        return MakeEmptyAnimation(path);
    return Finish(path, character, PathParser::BuildPathSegments(path), mixDuration);
}

std::shared_ptr<PathAnimation> PathAnimationBuilder::BuildFromWalking(const Path& path, CharacterComponent& character,
                                                                      const Path::Segment& interrupted,
                                                                      Vec3 startPosition) {
    if (path.Length() == 0)
        return MakeEmptyAnimation(path);
    return Finish(path, character, PathParser::BuildPathSegmentsInterrupted(path, interrupted, startPosition),
                  std::nullopt);
}

// Without a value, the mix that the step builder chose for the first step stays as it is.
void PathAnimationBuilder::AddMixDuration(std::vector<Step>& steps, std::optional<float> mixDuration) {
    if (mixDuration && !steps.empty())
        steps.front().Animation.MixDuration = mixDuration;
}

// Strides of 1 and 2 seconds in a row start at track times 0 and 1. A step with another tag sets
// the sum back to 0, so the next stride begins its track anew.
void PathAnimationBuilder::ChainContinuingAnimations(std::vector<Step>& steps) {
    float sum = 0;
    for (Step& step : steps) {
        if (step.Tag == StepTag::Walk) {
            step.Animation.AnimationStart = sum;
            sum += step.Duration;
        } else {
            sum = 0;
        }
    }
}

StepsBuilder::StepsBuilder(CharacterComponent& character)
    : _character(character), _skeletonData(character.Data() ? character.Data()->Skeleton() : nullptr) {}

// Lengths and direction are measured in the plane, without z. For a segment of length 5 that is
// both first and last, with a start step of 1 and an end step of 0.5, the stride covers 3.5, from
// 1 to 4.5; at velocity 2 it lasts 1.75 seconds.
std::vector<Step> StepsBuilder::BuildSegmentAnimations(const PathSegmentData& data) const {
    Vec2 direction = Vec2(data.End - data.Start);
    const float d = glm::length(direction);
    // Dividing by a length near 0 would give a useless direction, so such a segment looks up its
    // walk with a zero vector.
    direction = d > 1e-5f ? direction / d : Vec2(0, 0);
    const WalkStyle style = _character.FindWalk(data.Surface, direction);
    const float s = data.IsFirst ? style.StartStep : 0;
    const float e = data.IsLast ? style.EndStep : 0;
    const float f = d - (s + e);
    // A segment without length in the plane has nowhere to stride: its start and stop happen on the spot.
    const Vec3 loopStart = d > 1e-5f ? Along(data.Start, data.End, s / d) : data.Start;
    const Vec3 loopEnd = d > 1e-5f ? Along(data.Start, data.End, (d - e) / d) : data.End;
    const bool hasStart = data.IsFirst && style.HasAnimationBlend(WalkAnimationType::Start);

    std::vector<Step> steps;
    auto add = [&](AnimationBlend blend, bool flip, bool loop, std::optional<float> mix, StepMovement movement,
                   float duration, StepTag tag) {
        steps.push_back({data.Segment, duration, {std::move(blend), flip, loop, mix, 0}, std::move(movement), tag});
    };
    // The interruption plays on the spot, mirrored against the steps after it, since the character
    // is turning back from the opposite heading.
    if (data.IsInterruption && style.HasAnimationBlend(WalkAnimationType::Interrupt)) {
        AnimationBlend blend = style.GetAnimationBlend(_skeletonData, WalkAnimationType::Interrupt);
        // The duration is read before the blend is moved into the step.
        const float duration = blend.Duration();
        add(std::move(blend), !style.FlipX(), false, std::nullopt, {data.Start, data.Start, nullptr}, duration,
            StepTag::None);
    }
    if (hasStart) {
        AnimationBlend blend = style.GetAnimationBlend(_skeletonData, WalkAnimationType::Start);
        const float duration = blend.Duration();
        add(std::move(blend), style.FlipX(), false, std::nullopt, {data.Start, loopStart, style.GetStartMotionCurve()},
            duration, StepTag::None);
    }
    // The guard drops the stride when the start and end steps use up the segment, and keeps the
    // division from a zero velocity. After a start step the mix is an explicit 0, so the loop
    // takes over without a blend. The Walk tag makes this the step that chaining joins.
    if (f > 0 && style.Velocity > 0) {
        add(style.GetAnimationBlend(_skeletonData, WalkAnimationType::Loop), style.FlipX(), true,
            hasStart ? std::optional(0.0f) : std::nullopt, {loopStart, loopEnd, nullptr}, f / style.Velocity,
            StepTag::Walk);
    }
    if (data.IsLast) {
        AnimationBlend blend = style.GetAnimationBlend(_skeletonData, WalkAnimationType::End);
        const float duration = blend.Duration();
        add(std::move(blend), style.FlipX(), false, std::nullopt, {loopEnd, data.End, style.GetEndMotionCurve()},
            duration, StepTag::None);
    }
    return steps;
}

}
