/*
 * Places or scales the component's own node from nodes held in handles, with the whole result
 * worked out anew in `Update`. While a needed handle is empty, the update returns early and the
 * node keeps its last transform.
 */
#include "puzzle/utils/stretch_components.h"

namespace Mahjong::Utils {

REGISTER_TYPE(CenterPoint);
REGISTER_TYPE(ScalePoint);
REGISTER_TYPE(SideBorderScale);
REGISTER_TYPE(FollowScale);
REGISTER_TYPE(FollowScaleInversed);

float BetweenPoints::Stretch() const {
    return glm::distance(_leftPoint->Position(), _rightPoint->Position()) / _initialLenght;
}

void CenterPoint::Update() {
    if (HasPoints())
        GetNode().SetPosition(Lerp(_leftPoint->Position(), _rightPoint->Position(), _ratio));
}

void ScalePoint::Update() {
    if (HasPoints())
        GetNode().SetLocalScale({_scale.x * (_affectX ? Stretch() : 1), _scale.y * (_affectY ? Stretch() : 1), 1});
}

void SideBorderScale::Update() {
    if (!HasPoints())
        return;
    // Nearness is 0 at the drawn distance or beyond and 1 when the points meet. At a stretch of
    // 0.25 it is 0.75; if the curve answers 0.5 there, a `Max` of 3 gives a scale of 1.5.
    const auto scaleOf = [nearness = 1 - Clamp01(Stretch())](const Coordinate& axis, float fixed) {
        return axis.Follow ? axis.Max * Clamp01(axis.Curve.Evaluate(nearness)) : fixed;
    };
    GetNode().SetLocalScale({scaleOf(_x, _scale.x), scaleOf(_y, _scale.y), _scale.z});
}

void FollowScale::Update() {
    if (!_target)
        return;
    const Vec2 followed = Followed(_target->LocalScale());
    // Starts from the node's own scale, so z and an axis that is not followed stay as they are.
    Vec3 scale = GetNode().LocalScale();
    if (_followX)
        scale.x = Lerp(1, followed.x, _xRatio);
    if (_followY)
        scale.y = Lerp(1, followed.y, _yRatio);
    GetNode().SetLocalScale(scale);
}

}
