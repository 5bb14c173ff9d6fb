#pragma once

#include "core/pools/pool_behavior.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

namespace Pelagrin {
class SkeletonAnimation;
}

/// Small components that effect objects carry.
namespace Mahjong::Utils {

/// Returns a pooled effect when its particles have run out.
class ParticlePoolBehavior : public Core::PoolSystem::PoolBehavior {
private:
    void WhenCreated() override;
};

class DestroyTimer : public Component {
public:
    void DestroyByTime(float time);

private:
    void WhenStarted() override { DestroyByTime(_timer); }

    float _timer = 0;
    FIELDS(_timer);
};

class PlaySkeletonTrigger : public Component {
public:
    /// Ends after the animation's length.
    Task<> Execute();
    void SetAnimation(std::string_view animation, bool loop, float timeScale);

private:
    Handle<SkeletonAnimation> skeletonAnimation;
    std::string explosion;
    FIELDS(skeletonAnimation, explosion);
};

class PlaySkeletonOnce : public PlaySkeletonTrigger {
private:
    void WhenStarted() override { Execute(); }
};

/// Fades its sprites from one colour to another, and then destroys its object.
class ChipColorEffect : public Component {
public:
    void Execute(float time, int layer);

private:
    Color _startColor;
    Color _endColor;
    Curve _curve;
    std::vector<Handle<SpriteRenderer>> _sprites;
    FIELDS(_startColor, _endColor, _curve, _sprites);
};

/// Lets a clip or a template event raise several calls by one name.
class EventAsComponent : public Component {
public:
    void InvokeEvent() { _event.Invoke(); }

private:
    Event<> _event;
    FIELDS(_event);
};

/// Switches a node when it is created.
template <bool Active>
class SetInRuntime : public Component {
private:
    void WhenCreated() override { SetObject->SetActive(Active); }

    Handle<Node> SetObject;
    FIELDS(SetObject);
};

class DisableInRuntime : public SetInRuntime<false> {};
class EnableInRuntime : public SetInRuntime<true> {};

}

namespace Mahjong {
using namespace Utils;
}
