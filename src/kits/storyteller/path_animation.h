#pragma once

#include "kits/storyteller/rail_mesh.h"
#include "kits/storyteller/walk_style.h"

namespace Pelagrin::Game::Components::Character {

class CharacterComponent;

ENUM(StepTag, None = 0, Walk = 1);

struct PathSegmentData {
    Path::Segment Segment;
    Vec3 Start{0};
    Vec3 End{0};
    Vertex* Destination = nullptr;
    std::optional<std::string> Surface;
    bool IsInterruption = false;
    bool IsFirst = false;
    bool IsLast = false;

    static PathSegmentData From(const Path::Segment& segment);
};

struct StepAnimation {
    AnimationBlend Animation;
    bool FlipX = false;
    bool Loop = false;
    std::optional<float> MixDuration;
    /// Where the track time stands when the step begins: more than 0 only for a stride that runs on.
    float AnimationStart = 0;
};

struct StepMovement {
    Vec3 Start{0};
    Vec3 End{0};
    std::shared_ptr<CurveBlend> Curve;

    Vec3 Evaluate(float t) const;
};

/// One timed piece of a walk: what plays, which way it faces, and how the character moves.
struct Step {
    Path::Segment Segment;
    float Duration = 0;
    StepAnimation Animation;
    StepMovement Movement;
    StepTag Tag = StepTag::None;
};

template <class T>
struct Scheduled {
    T* Data = nullptr;
    float StartTime = 0;
    float EndTime = 0;

    float GetLocalTime(float time) const { return time - StartTime; }
    float GetNormalizedTime(float time) const {
        return StartTime == EndTime ? 0 : std::clamp((time - StartTime) / (EndTime - StartTime), 0.0f, 1.0f);
    }
    bool ContainsTime(float time) const { return StartTime <= time && time <= EndTime; }
    bool operator==(const Scheduled&) const = default;
};

/// A walk as a schedule of steps laid back to back from time 0.
class PathAnimation {
public:
    PathAnimation(Path source, std::vector<Step> steps);

    const Path& Source() const { return _source; }
    float Duration() const { return _duration; }
    const std::vector<Step>& Steps() const { return _steps; }
    /// The first step that ends at or after `time`; the last after the end; none for an empty walk.
    const Scheduled<Step>* GetStep(float time) const;

private:
    Path _source;
    std::vector<Step> _steps;
    std::vector<Scheduled<Step>> _queue;
    float _duration = 0;
};

namespace PathAnimationBuilder {

std::shared_ptr<PathAnimation> BuildFromIdle(const Path& path, CharacterComponent& character,
                                             std::optional<float> mixDuration);
/// The character already strides: no start step, and a walk that turns back first plays its interruption.
std::shared_ptr<PathAnimation> BuildFromWalking(const Path& path, CharacterComponent& character,
                                                const Path::Segment& interrupted, Vec3 startPosition);
std::shared_ptr<PathAnimation> MakeEmptyAnimation(const Path& path);
void AddMixDuration(std::vector<Step>& steps, std::optional<float> mixDuration);
/// Successive strides run on: each starts where the one before it stopped.
void ChainContinuingAnimations(std::vector<Step>& steps);

}

namespace PathParser {

std::vector<PathSegmentData> BuildPathSegments(const Path& path);
std::vector<PathSegmentData> BuildPathSegmentsInterrupted(const Path& path, const Path::Segment& interrupted,
                                                          Vec3 startPosition);

}

/// Turns one segment into its interrupt, start, stride and stop steps.
class StepsBuilder {
public:
    explicit StepsBuilder(CharacterComponent& character);

    std::vector<Step> BuildSegmentAnimations(const PathSegmentData& data) const;

private:
    CharacterComponent& _character;
    std::shared_ptr<const SkeletonData> _skeletonData;
};

}
