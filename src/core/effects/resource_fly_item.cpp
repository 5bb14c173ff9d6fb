/*
 * Moves one pooled icon along a quadratic curve and then gives it back to its pool. `SetInfo` has
 * to come before `Fly`: it draws the flight's values once, and `Fly` passes the progress to
 * `SetState` on each frame, which rebuilds the curve from them. A `WorldToUi` flight with a camera
 * keeps its start in the camera's space and converts the target anew on each frame, so the curve
 * still ends at the world target when the camera moves.
 */
#include "core/effects/resource_fly_item.h"

#include "core/pools/pool_behavior.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "runtime/random.h"

namespace Pelagrin::Core::Effects {

REGISTER_TYPE(ResourceFlyItem);

void ResourceFlyItem::SetInfo(const ResourceFlyBaseConfig& resource, Ref<ResourceFlyVisualConfig> flight, Vec3 from,
                              Vec3 to, Handle<Node> camera) {
    _currConfig = std::move(flight);
    // The resource's type picks the space of the flight, while the item's own `_typeItem` decides
    // which renderer gets the sprite and how the icon turns and scales.
    _currentType = resource.Type;
    _camera = std::move(camera);
    if (resource.Sprite)
        (IsInterfaceIcon() ? _image->Sprite : _spriteRenderer->Sprite) = resource.Sprite;

    _delayTime = _currConfig->DelayTime.Draw();
    _delayStartTime = _currConfig->DelayStartTime.Draw();
    _spin = _currConfig->Rotate.Draw() * (IsInterfaceIcon() ? Vec3(0, 0, 1) : Vec3(1));
    _randomPerpPos = _currConfig->PosPerp.Draw();
    _randomPerpLength = _currConfig->LengthPerp.Draw();
    // The direction and the start depend on `_currConfig`, `_currentType` and `_camera`, so those
    // are assigned first.
    _direction = DrawDirection();
    _fromPosition = InFlightSpace(from);
    _toPosition = to;
}

Vec3 ResourceFlyItem::DrawDirection() const {
    // A column of the camera's world matrix is one of its axes: 0 sideways, 1 up, 2 depth.
    // Normalizing drops the camera's scale; without a camera these are the world's axes.
    auto axis = [this](int index) {
        return glm::normalize(Vec3((_camera ? _camera->WorldMatrix() : glm::mat4(1))[index]));
    };
    auto eitherWay = [](Vec3 way) { return Random::Shared().Value() > 0.5f ? -way : way; };
    switch (_currConfig->PathDir) {
    case PathDirection::Left:
        return -axis(0);
    case PathDirection::Right:
        return axis(0);
    case PathDirection::LeftAndRight:
        return eitherWay(axis(0));
    case PathDirection::Up:
        return axis(1);
    case PathDirection::Down:
        return -axis(1);
    case PathDirection::UpAndDown:
        return eitherWay(axis(1));
    case PathDirection::Forward:
        return axis(2);
    case PathDirection::Back:
        return -axis(2);
    case PathDirection::ForwardAndBack:
        return eitherWay(axis(2));
    }
    return {};
}

Vec3 ResourceFlyItem::InFlightSpace(Vec3 worldPoint) const {
    return _currentType == ResourceFlyType::WorldToUi && _camera ? _camera->WorldToLocal(worldPoint) : worldPoint;
}

Vec3 ResourceFlyItem::Perpendicular(Vec3 target) const {
    const Vec3 way = target - _fromPosition;
    // The side is as long as the way, so `_randomPerpLength` is a share of the distance. An
    // interface icon turns the way by a quarter and ignores `PathDir`: from (0, 0) to (100, 0),
    // with shares 0.5 and 0.2, the control point is (50, 20).
    const Vec3 side = IsInterfaceIcon() ? Vec3(-way.y, way.x, 0) : glm::length(way) * _direction;
    return _fromPosition + way * _randomPerpPos + side * _randomPerpLength;
}

BezierData ResourceFlyItem::Path() const {
    const Vec3 target = InFlightSpace(_toPosition);
    return {_fromPosition, Perpendicular(target), target};
}

void ResourceFlyItem::SetState(float progress) {
    Node& node = GetNode();
    const Vec3 point = Path().At(_currConfig->ProgressCurve.Evaluate(progress));
    if (_currentType == ResourceFlyType::WorldToUi)
        node.SetLocalPosition(point);
    else
        node.SetPosition(point);

    const float scale = _currConfig->ScaleProgress.Evaluate(progress) * _currConfig->DefaultScale;
    node.SetLocalScale({scale, scale, IsInterfaceIcon() ? 1 : scale});
    // An icon that does not spin must not keep the turn of its last flight.
    node.SetLocalRotation(_currConfig->NeedRotate ? _spin * Clamp01(progress) : Vec3(0));
}

Task<> ResourceFlyItem::Fly(Callback<> onArrived, CancellationToken token) {
    // It turns false when the pool takes the icon back early.
    const Handle<ResourceFlyItem> rented = this;
    // Places the icon at its start before the wait, so that it does not show where its last flight
    // ended.
    SetState(0);
    // A cancelled wait must not throw, because the return to the pool and the callback below still
    // have to run.
    co_await SuppressCancellation(Delay(_delayStartTime, token));
    // With a length of 1 and frames of 0.4 the progress is 0, 0.4, 0.8, and the step after the
    // loop sets exactly 1. A length of 0 skips the loop, and with it the division.
    for (float elapsed = 0; rented && elapsed < _delayTime && !token.IsCancelled();) {
        SetState(elapsed / _delayTime);
        elapsed += FrameTime::Delta();
        co_await NextFrame();
    }
    if (rented) {
        SetState(1);
        PoolSystem::TryReturn(GetNode());
    }
    // Runs even when the pool took the icon back early, so a caller that counts arrivals gets its
    // call.
    onArrived();
}

}
