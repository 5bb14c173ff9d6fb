/*
 * Runs the shuffle in three clips, opening, whirl and landing, while the tiles fly round a circle
 * and home again. `Shuffle` sets the timing and reports each stage through `OnShuffleEffect`;
 * `ShuffleChips` starts the flights layer by layer, and `FlightPath` draws each one. The covered
 * flags are saved before the flight and put back at the landing, matched to the tiles by index, so
 * the list must keep its order and length.
 */
#include "puzzle/effects/shuffle_effect.h"

#include "engine/tween/tween.h"
#include "puzzle/utils/chip_scopes.h"
#include "runtime/random.h"
#include "runtime/streams.h"

namespace Mahjong::Effects {

REGISTER_TYPE(ShuffleEffect);

namespace {

/// A point of the circle, with the controls of the arcs that lead to it and away from it.
struct BeizerWaypoint {
    Vec2 Waypoint;
    Vec2 Before;
    Vec2 After;
};

void SetCovered(const ChipList& chips, const std::vector<bool>& covered) {
    for (size_t i = 0; i < chips.size(); ++i) {
        // A tile may have been destroyed since the list was made.
        if (chips[i])
            chips[i]->SetOverlap(covered[i]);
    }
}

float SignedAngle(Vec2 from, Vec2 to) {
    // Counterclockwise is positive, within -180 to 180: from (1, 0) to (0, 1) gives 90.
    return std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)) * RadiansToDegrees;
}

}

Task<> ShuffleEffect::Shuffle(CompletionSource<bool> completionSource, CancellationToken ct) {
    OnShuffleEffect.Invoke(ShuffleState::Start);
    const DisableInteractionScope noTaps(_fieldManager);
    ShowShadow();
    const ChipList chips = GetFieldChips(*_fieldManager->Field());
    std::vector<bool> covered;
    for (const Handle<IChip>& chip : chips)
        covered.push_back(chip->Overlap());

    const Ref<TrackEntry> opening = Play(_animations[0], 0, 1.85f);
    opening->TrackEnd = 0.9f;
    co_await opening->WaitEnded();

    const Task<> flights = ShuffleChips(chips, 1.2f);
    // This has to fire before the flags are put back below, or every tile would stay covered. The
    // whirl leaves room, as it lasts 1.4 / 1.8, about 0.78 seconds.
    After(0.25f, {this, [chips] { SetCovered(chips, std::vector(chips.size(), true)); }});
    const Ref<TrackEntry> whirl = Play(_animations[1], 0, 1.8f);
    whirl->TrackEnd = 1.4f;
    OnShuffleEffect.Invoke(ShuffleState::Flying);
    co_await whirl->WaitEnded();

    completionSource.TrySet(true);
    const Ref<TrackEntry> landing = Play(_animations[2], 0.2f, 1.2f);
    landing->AnimationStart = 0.2f;
    OnShuffleEffect.Invoke(ShuffleState::Landing);
    After(0.5f, {this, [this] { OnShuffleEffect.Invoke(ShuffleState::AfterLanding); }});
    SetCovered(chips, covered);
    // A few tiles on a high layer fly for longer than any animation, and none may be tapped in the air.
    co_await WhenAll(landing->WaitCompleted(), flights);

    HideSkeleton();
    HideShadow();
    OnShuffleEffect.Invoke(ShuffleState::End);
}

Task<> ShuffleEffect::ShuffleChips(ChipList chips, float speedRatio) {
    OrderedMap<int, ChipList> layers;
    for (const Handle<IChip>& chip : chips) {
        if (chip)
            layers[chip->Layer()].push_back(chip);
    }
    // Up to five layers share one pace, 1 / (1.2 * 5) or about 0.17 seconds, and more layers
    // shorten it. A tile on layer 3 then flies for 0.5 + 0.65 = 1.15 seconds.
    const float timePerLayer = 1 / (speedRatio * static_cast<float>(std::max(Count(layers), 5)));

    std::vector<Task<>> flights;
    for (const auto& [layer, group] : layers) {
        const float seconds = timePerLayer * static_cast<float>(layer) + 0.65f;
        for (const Handle<IChip>& chip : group) {
            // Checked again, because the waits between layers give tiles time to disappear.
            if (!chip)
                continue;
            const Tween flight =
                Tweens::Path(chip->Root(), FlightPath(chip->Position()), seconds, PathType::CubicBezier);
            flights.push_back(flight.SetEase(Ease::InOutSine).Wait());
        }
        co_await Delay(timePerLayer / 2);
    }
    co_await WhenAll(flights);
}

std::vector<Vec3> ShuffleEffect::FlightPath(Vec2 home) const {
    // The control length with which a cubic arc best follows a quarter circle.
    constexpr float ArcControl = 0.55191505f;

    const Vec2 center = GetNode().Position();
    // Drawn once for each tile, so that the tiles spread over a band while each keeps to its own
    // circle.
    const float radius = Random::Shared().Range(3.2f, 3.8f);
    const auto waypoint = [&](int index) {
        const Vec2 point = GetPointOnCircle(-90.f * static_cast<float>(index), radius);
        // The radius turned by -90 degrees: round the origin, the point (3.5, 0) gives (0, -1.93),
        // which leads downwards.
        const Vec2 clockwise = Vec2(point.y - center.y, center.x - point.x) * ArcControl;
        return BeizerWaypoint{point, point - clockwise, point + clockwise};
    };
    // A tile that already lies within the radius is its own closest point.
    const Vec2 closest = MoveTowards(center, home, _radius);
    const int start = GetStartIndex(SignedAngle(GetPointOnCircle(0, _radius), home));

    std::vector<Vec3> path;
    Vec2 leaving = closest;
    const auto arcTo = [&](Vec2 end, Vec2 arriving) {
        // The path takes each arc as its end, then the control that leaves the previous point,
        // then the one that arrives. The tile's present position is the start and isn't listed.
        path.insert(path.end(), {Vec3(end, 0), Vec3(leaving, 0), Vec3(arriving, 0)});
    };
    // Four points make three quarters of a turn. The index may pass 3, since the angle simply goes
    // on round.
    for (int index = start; index < start + 4; ++index) {
        const BeizerWaypoint next = waypoint(index);
        arcTo(next.Waypoint, next.Before);
        leaving = next.After;
    }
    arcTo(home, closest);
    return path;
}

Vec2 ShuffleEffect::GetPointOnCircle(float angle, float radius) const {
    const float radians = angle * DegreesToRadians;
    return Vec2(GetNode().Position()) + radius * Vec2(std::cos(radians), std::sin(radians));
}

int ShuffleEffect::GetStartIndex(float angle) {
    // Each quarter enters at the next point clockwise, so no tile has to turn back: 45 gives 0,
    // -45 gives 1, -135 gives 2 and 120 gives 3. Exactly 180 belongs with the angles below -90.
    if (angle < -90 || angle >= 180)
        return 2;
    if (angle < 0)
        return 1;
    return angle < 90 ? 0 : 3;
}

}
