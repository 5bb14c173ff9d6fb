#pragma once

#include "core/resource_system/resource_type.h"
#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "engine/tween/curve.h"

namespace Pelagrin::Core::Effects {

using ResourceSystem::ResourceVisualType;

ENUM(ResourceFlyType, WorldToWorld = 0, UiToUi = 1, WorldToUi = 2);
ENUM(PathDirection, Left = 0, Right = 1, LeftAndRight = 2, Up = 3, Down = 4, UpAndDown = 5, Forward = 6, Back = 7,
     ForwardAndBack = 8);

struct MinMaxValue {
    float MinValue = 0;
    float MaxValue = 0;

    /// Both ends included.
    float Draw() const;

    FIELDS(Named("min", MinValue), Named("max", MaxValue));
};

/// How an icon flies. Each icon draws its own values from the ranges.
class ResourceFlyVisualConfig : public virtual Object {
public:
    /// The flight's length, and the wait before it, in seconds.
    MinMaxValue DelayTime{0.9f, 1.4f};
    MinMaxValue DelayStartTime{0, 0.3f};
    /// The curve's control point: how far along the straight line, and how far aside, as shares of that line.
    MinMaxValue PosPerp{0.25f, 0.75f};
    MinMaxValue LengthPerp{0, 0.2f};
    PathDirection PathDir = PathDirection::LeftAndRight;
    Curve ScaleProgress = Curve::Constant(1);
    float DefaultScale = 1;
    /// From the share of the time to the share of the way.
    Curve ProgressCurve;
    bool NeedRotate = false;
    MinMaxValue Rotate{0, 1080};

    FIELDS(DelayTime, DelayStartTime, PosPerp, LengthPerp, PathDir, ScaleProgress, DefaultScale, ProgressCurve,
           NeedRotate, Rotate);
};

struct ResourceFlyBaseConfig {
    ResourceFlyType Type = ResourceFlyType::WorldToWorld;
    ResourceVisualType ResourceType = ResourceVisualType::None;
    Pelagrin::Sprite Sprite;
    /// The usual flight, then the other one for resources whose flight depends on the game's state.
    std::vector<Ref<ResourceFlyVisualConfig>> CollectableVisualConfig;

    FIELDS(Type, ResourceType, Sprite, CollectableVisualConfig);
};

class ResourceFlyConfig : public virtual Object {
public:
    std::vector<ResourceFlyBaseConfig> CollectableConfigs;

    FIELDS(CollectableConfigs);
};

}
