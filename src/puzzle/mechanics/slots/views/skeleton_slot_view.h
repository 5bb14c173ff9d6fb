#pragma once

#include "puzzle/mechanics/slots/views/slot_view_base.h"

namespace Pelagrin {
class SkeletonAnimation;
class TrackEntry;
}

namespace Mahjong::Mechanics {

class SkeletonOverlap;

/// What the frog and the owl share: each comes from behind the tray, idles, answers taps and boosters, and leaves.
/// A `Vec2` among the fields is a range of seconds, so that a row of them never moves in step.
class SkeletonSlotView : public MechanicSlotViewBase {
public:
    /// Behind the tray.
    static constexpr int BACK_LAYER = 90;

    void Initialize(int index) override;
    void ResetState() override;

protected:
    /// Hiding from a booster: one animation down, a pause, and another up.
    struct Cover {
        Vec2 Delay;
        Vec2 Duration;
        std::string In;
        std::string Out;
        float TimeScale = 1;
    };

    /// The rest of the appearance, whose animation has just started and lasts `seconds`.
    virtual Task<> Appear(float seconds) = 0;
    /// Starts the hide animation, and ends when the creature is out of sight.
    virtual Task<> Disappear() = 0;
    virtual Task<> AnimateTap(CancellationToken ct);
    /// The sound of the leftmost slot; the seven after it climb the scale.
    virtual SlotSoundType FirstTapSound() const = 0;

    Task<> PlayHide(int order) override;
    Task<> PlayCover(Cover cover);
    Task<> PlayShake(Vec2 delay);
    Ref<TrackEntry> PlayAnimation(const std::string& name, float timeScale = 1, bool loop = false);
    void SetSkeletonLayer(int layer);
    /// Unless the view has been returned by then.
    Task<> After(float seconds, std::function<void()> action);

    Vec2 _spawnDelay{0};
    Vec2 _hideDelay{0};
    Vec2 _idleDelay{0};
    Vec2 _bombDelay{0};
    float _showAnimationScale = 1;
    float _hideAnimationScale = 1;
    float _tapAnimationScale = 1;
    float _shuffleAnimationScale = 1;
    float _showChangeLayerRatio = 0;
    float _showPlaySoundRatio = 0;
    float _hideChangeLayerRatio = 0;
    std::string _showAnimation = "show";
    std::string _hideAnimation = "hide";
    std::string _idleAnimation = "idle";
    std::string _offAnimation = "off";
    std::string _tapAnimation = "tap";
    std::string _shuffleAnimation = "shake";
    Handle<SkeletonAnimation> _skeleton;
    Handle<SkeletonOverlap> _skeletonOverlap;
    FIELDS(_spawnDelay, _hideDelay, _idleDelay, _bombDelay, _showAnimationScale, _hideAnimationScale,
           _tapAnimationScale, _shuffleAnimationScale, _showChangeLayerRatio, _showPlaySoundRatio,
           _hideChangeLayerRatio, _showAnimation, _hideAnimation, _idleAnimation, _offAnimation, _tapAnimation,
           _shuffleAnimation, _skeleton, _skeletonOverlap);

    /// Cancelling it cuts the wait before the appearance short.
    CancellationSource _showCts;

private:
    void OnTapEnter() override;
    Task<> PlaySpawn();
    Task<> PlayIdle();
    Task<> PlayTap();
    SlotSoundType GetTapSound() const;

    CancellationSource _tapCts;
    CancellationSource _idleCts;
    /// Of all booster reactions, which may overlap.
    CancellationSource _effectCts;
};

}
