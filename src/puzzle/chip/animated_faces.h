#pragma once

#include "puzzle/chip/chip_face.h"

namespace Pelagrin {
class Animation;
class ParticleSystem;
class Renderer;
class SkeletonAnimation;
class TrailRenderer;
}

namespace Mahjong::Chip {

/// Bursts into sparks when its triplet goes.
class ClockChipFace : public ChipFaceAnimated {
public:
    Task<> Destroy(int serialNumberOfDestroy, bool addDestroyDelay) override;

private:
    Handle<ParticleSystem> destroyParticle;
    int delayDurationMS = 300;
    FIELDS(destroyParticle, delayDurationMS);
};

/// Leaves a trail on its way to the slot row, and flies off when its triplet goes.
class FireflyChipFace : public ChipFaceAnimated {
public:
    Task<> Destroy(int serialNumberOfDestroy, bool addDestroyDelay) override;
    void SetColor(Color color) override;
    void OnFieldChanged(bool onField) override;

private:
    Handle<SkeletonAnimation> skeletonAnimation;
    std::vector<std::string> uniqueDestroyAnimations;
    Event<> _animationStarted;
    float _additionalDelayBeforeDestroy = 0;
    Handle<Renderer> rendererToTurnOff;
    int delayDurationMS = 300;
    Handle<TrailRenderer> _trail;
    FIELDS(skeletonAnimation, uniqueDestroyAnimations, _animationStarted, _additionalDelayBeforeDestroy,
           rendererToTurnOff, delayDurationMS, _trail);
};

/// Announces itself once the stage has opened and whenever it is uncovered. Its fuse burns off the field.
class FireworkChipFace : public ChipFaceAnimated {
public:
    Task<> Destroy(int serialNumberOfDestroy, bool addDestroyDelay) override;
    void OnOverlapChanged(bool overlap) override;
    void OnFieldChanged(bool onField) override;

private:
    void WhenStarted() override;
    void PlayStart();
    void Announce();

    Handle<Animation> _animation;
    Handle<ParticleSystem> _particle;
    FIELDS(_animation, _particle);

    bool _playedStart = false;
    bool _overlap = false;
};

}
