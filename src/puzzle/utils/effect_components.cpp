/*
 * Gives effect objects their timing: components here return to a pool, destroy their node or play
 * a skeleton clip, driven by particles, timers and tweens. Clips and templates can reach the
 * registered operations by name.
 */
#include "puzzle/utils/effect_components.h"

#include "engine/particles/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "runtime/streams.h"

namespace Mahjong::Utils {

REGISTER_TYPE(ParticlePoolBehavior);
REGISTER_TYPE(DestroyTimer);
REGISTER_TYPE(PlaySkeletonTrigger, OPERATION(Execute));
REGISTER_TYPE(PlaySkeletonOnce);
REGISTER_TYPE(ChipColorEffect);
REGISTER_TYPE(EventAsComponent, OPERATION(InvokeEvent));
REGISTER_TYPE(DisableInRuntime);
REGISTER_TYPE(EnableInRuntime);

void ParticlePoolBehavior::WhenCreated() {
    GetComponent<ParticleSystem>()->OnStopped.Subscribe(this, [this] {
        // A stop reported while the effect is not in use must not return it a second time.
        if (State() == Core::PoolSystem::PoolState::InUse)
            Return();
    });
}

void DestroyTimer::DestroyByTime(float time) {
    After(time, {this, [this] { GetNode().Destroy(); }});
}

Task<> PlaySkeletonTrigger::Execute() {
    SetAnimation(explosion, false, 1);
    // The clip was started at time scale 1, so its plain duration is also its playing time.
    return Delay(skeletonAnimation->Duration(explosion));
}

void PlaySkeletonTrigger::SetAnimation(std::string_view animation, bool loop, float timeScale) {
    skeletonAnimation->SetAnimation(0, animation, loop)->TimeScale = timeScale;
}

void ChipColorEffect::Execute(float time, int layer) {
    const auto paint = [this](Color color) {
        for (const Handle<SpriteRenderer>& sprite : _sprites)
            sprite->Color = color;
    };
    for (const Handle<SpriteRenderer>& sprite : _sprites)
        sprite->SortingOrder = layer;
    // Painted at once, so that the sprites do not show their old colour before the tween's first
    // step.
    paint(_startColor);
    // On a repeated call the earlier fade is stopped, or two tweens would write to the same
    // sprites.
    Tweens::KillAll(this);
    Tweens::Value(this, _startColor, _endColor, time, paint).SetEase(_curve).OnComplete({this, [this] {
                                                                                             GetNode().Destroy();
                                                                                         }});
}

}
