#pragma once

#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/curve.h"
#include "puzzle/field/field_manager.h"

namespace Mahjong::Effects {

struct AnimationConfig {
    /// Empty plays nothing.
    std::string AnimationName;
    float TimeScale = 1;
    float MixingTime = 0;
    bool IsLoop = false;
    FIELDS(AnimationName, TimeScale, MixingTime, IsLoop);
};

/// A flight of tiles, each of which starts `DelayTime` after the one before.
struct MovingConfig {
    float PathTime = 0;
    float DelayTime = 0;
    Curve PathCurve;
    FIELDS(PathTime, DelayTime, PathCurve);
};

/// The dimming behind an effect.
struct ShadowConfig {
    Color ColorStart = Color::Clear;
    Color ColorFinish = Color::Clear;
    float TimeShow = 0;
    float TimeHide = 0;
    int OrderLayer = 0;
    FIELDS(ColorStart, ColorFinish, TimeShow, TimeHide, OrderLayer);
};

namespace AddBoosterEffect {

void ReplayAnimation(SkeletonAnimation& skeleton, const AnimationConfig& config);
float GetClipDuration(SkeletonAnimation& skeleton, const AnimationConfig& config);
void UseShadow(Borrowed<SpriteRenderer> shadow, const ShadowConfig& config, bool show);

}

/// The base of the boosters' effects: a skeleton over a dimmed screen. The scene serves one session after another, and
/// each finds the effects at rest, however the last one ended.
class EffectController : public Component {
public:
    /// The field works out again which tiles are covered, for an effect that moved some of them.
    void ChipsUpdate() { _fieldManager->OverlapUpdate(); }

protected:
    void WhenInjected() override { Hide(); }
    /// At once.
    virtual void Hide();

    void ShowShadow() { AddBoosterEffect::UseShadow(_shadow, _shadowConfig, true); }
    void HideShadow() { AddBoosterEffect::UseShadow(_shadow, _shadowConfig, false); }
    /// With the particles and trails under it.
    void HideSkeleton() { _skeleton->GetNode().SetActive(false); }
    /// Shows the skeleton, and plays that once on its first track.
    Ref<TrackEntry> Play(std::string_view animation, float mixDuration, float timeScale = 1);

    Inject<IFieldManager> _fieldManager;
    Handle<SkeletonAnimation> _skeleton;

private:
    Handle<SpriteRenderer> _shadow;
    ShadowConfig _shadowConfig;
    FIELDS(_skeleton, _shadow, _shadowConfig);
};

}
