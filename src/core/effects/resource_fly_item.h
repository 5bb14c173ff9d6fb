#pragma once

#include "core/effects/resource_fly_config.h"
#include "engine/scene/component.h"

namespace Pelagrin {
class Image;
class SpriteRenderer;
}

namespace Pelagrin::Core::Effects {

/// A quadratic curve.
struct BezierData {
    Vec3 StartPoint;
    Vec3 AddPoint;
    Vec3 FinishPoint;

    Vec3 At(float t) const { return Lerp(Lerp(StartPoint, AddPoint, t), Lerp(AddPoint, FinishPoint, t), t); }
};

/// One pooled icon in flight.
class ResourceFlyItem final : public Component {
public:
    /// Takes the resource's look and draws this flight's values. Only a flight in the world needs the camera.
    void SetInfo(const ResourceFlyBaseConfig& resource, Ref<ResourceFlyVisualConfig> flight, Vec3 from, Vec3 to,
                 Handle<Node> camera);
    /// Flies, returns to the pool and calls back. The token cuts the flight short and changes nothing else.
    Task<> Fly(Callback<> onArrived, CancellationToken token);

private:
    bool IsInterfaceIcon() const { return _typeItem == ResourceFlyType::UiToUi; }
    Vec3 DrawDirection() const;
    Vec3 InFlightSpace(Vec3 worldPoint) const;
    BezierData Path() const;
    /// The curve's control point, beside the straight line to the target.
    Vec3 Perpendicular(Vec3 target) const;
    void SetState(float progress);

    Handle<Image> _image;
    Handle<SpriteRenderer> _spriteRenderer;
    ResourceFlyType _typeItem = ResourceFlyType::UiToUi;

    Ref<ResourceFlyVisualConfig> _currConfig;
    ResourceFlyType _currentType = ResourceFlyType::UiToUi;
    Handle<Node> _camera;
    Vec3 _fromPosition;
    Vec3 _toPosition;
    Vec3 _direction;
    Vec3 _spin;
    float _delayTime = 0;
    float _delayStartTime = 0;
    float _randomPerpPos = 0;
    float _randomPerpLength = 0;

    FIELDS(_image, _spriteRenderer, _typeItem);
};

}
