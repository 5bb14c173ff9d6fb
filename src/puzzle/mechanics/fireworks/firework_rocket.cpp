/*
 * Flies a rocket along an arc, or places it directly, and then bursts it. Both ways end in Burst,
 * which destroys the node, so a rocket serves once. Smoke and sparks are moved to the parent
 * first, as they would vanish with the node.
 */
#include "puzzle/mechanics/fireworks/firework_rocket.h"

#include "puzzle/mechanics/views/debris.h"
#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(FireworkRocket);

Task<> FireworkRocket::Execute(Vec3 start, PositionWrapper end, float animationTime, CancellationToken ct) {
    Node& node = GetNode();
    node.SetPosition(start);
    node.SetActive(true);
    const Vec2 line = end.Currant() - start;
    // The line turned by a quarter to the left: a flight straight up, (0, 10), gives (-10, 0) and
    // so bends towards negative x. It is fixed at the start, while the end point is read anew on
    // each step and follows a moving target.
    const Vec2 bend = Normalized({-line.y, line.x}) * RandomIn(_topHeight.x, _topHeight.y);

    const bool arrived = co_await OverTime(this, animationTime, ct, [&](float time) {
        const Vec2 point =
            Vec2(Lerp(start, end.Currant(), _flyCurve.Evaluate(time))) + bend * _heightCurve.Evaluate(time);
        // Compares with the position of the previous step, so it must come before SetPosition. Up
        // gives 0 degrees and right gives -90. Without any movement there is no direction, and the
        // old angle stays.
        if (const Vec2 heading = Normalized(point - Vec2(node.Position())); heading != Vec2())
            node.SetAngle(std::atan2(-heading.x, heading.y) * RadiansToDegrees);
        node.SetPosition(Vec3(point, 0));
        const float growth = _topScale * _scaleCurve.Evaluate(time);
        node.SetLocalScale({1 + growth, 1 + 0.75f * growth, 1});
    });
    if (!arrived)
        co_return;
    _smoke->GetNode().SetParent(node.Parent(), Keep::World);
    _smoke->Stop();
    Burst();
}

void FireworkRocket::Boom(Vec3 position) {
    GetNode().SetPosition(position);
    GetNode().SetActive(true);
    Burst();
}

void FireworkRocket::Burst() {
    Node& sparks = _particle->GetNode();
    sparks.SetParent(GetNode().Parent());
    sparks.SetPosition(GetNode().Position());
    _particle->Play();
    GetNode().Destroy();
}

}
