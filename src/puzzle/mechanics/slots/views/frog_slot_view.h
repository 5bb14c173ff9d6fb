#pragma once

#include "engine/tween/curve.h"
#include "puzzle/mechanics/slots/views/skeleton_slot_view.h"

namespace Mahjong::Mechanics {

/// Hops onto its lily pad, ducks under the glove and the boomerang, and dives off behind the tray.
class FrogSlotView final : public SkeletonSlotView {
public:
    static constexpr const char* SPLASH_SOURCE = "splash_source";
    static constexpr int TOP_LAYER = 111;

    void BoosterStarted(BoosterType booster) override;
    void BoosterEnded(BoosterType booster) override;

private:
    Task<> Appear(float seconds) override;
    Task<> PlayHide(int order) override;
    Task<> Disappear() override;
    SlotSoundType FirstTapSound() const override { return SlotSoundType::SlotFrogTap1; }
    Task<> PlayScale();
    void Splash();
    void ResetState() override;

    Vec2 _sitDelay{0};
    Vec2 _sitDuration{0};
    float _sitAnimationScale = 1;
    float _hideSplashRatio = 0;
    float _scaleTime = 0;
    float _scalePower = 0;
    Curve _scaleCurve;
    std::string _sitAnimation = "sit";
    std::string _standAnimation = "stand";
    Handle<Node> _effectHolder;
    /// At scale 1 but for the pulse of the dive.
    Handle<Node> _rootBone;
    FIELDS_AFTER(SkeletonSlotView, _sitDelay, _sitDuration, _sitAnimationScale, _hideSplashRatio, _scaleTime,
                 _scalePower, _scaleCurve, _sitAnimation, _standAnimation, _effectHolder, _rootBone);
};

}
