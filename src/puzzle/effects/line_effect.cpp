/*
 * Turns the node towards its target on each update and stretches the lines along its local x axis.
 */
#include "puzzle/effects/line_effect.h"

namespace Mahjong::Effects {

REGISTER_TYPE(LineEffect);

void LineEffect::Update() {
    if (!_target)
        return;
    const Vec3 way = _target->Position() - GetNode().Position();
    GetNode().SetAngle(std::atan2(way.y, way.x) * RadiansToDegrees);
    for (const Handle<LineRenderer>& line : _lines)
        line->Points.at(1) = {glm::length(way) - 1, 0, 0};
}

}
