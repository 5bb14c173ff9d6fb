/*
 * Declares what an owl adds to the shared skeleton view: its cover, the second half of its tap,
 * and the shares at which grass and sound join in.
 */
#pragma once

#include "puzzle/mechanics/slots/views/skeleton_slot_view.h"

namespace Mahjong::Mechanics {

/// Comes up in its tuft of grass, covers its eyes for every booster but the shuffle, and flies away.
class OwlSlotView final : public SkeletonSlotView {
public:
    static constexpr int TOP_LAYER = 97;

    void BoosterStarted(BoosterType booster) override;
    void BoosterEnded(BoosterType booster) override;

private:
    Task<> Appear(float seconds) override;
    Task<> Disappear() override;
    Task<> AnimateTap(CancellationToken ct) override;
    SlotSoundType FirstTapSound() const override { return SlotSoundType::SlotOwlTap1; }

    // Least and greatest time between the start of the cover and the start of the uncovering,
    // drawn anew for each cover.
    Vec2 _bombDuration{0};
    Vec2 _shuffleDelay{0};
    float _bombAnimationScale = 1;
    // Share of the entrance after which the grass moves: at 0.25, a quarter of the way in.
    float _playGrassRatio = 0;
    float _hideSoundRatio = 0;
    std::string _tapAnimationOut = "tap_out";
    std::string _bombAnimation = "cover";
    std::string _bombAnimationOut = "uncover";
    FIELDS_AFTER(SkeletonSlotView, _bombDuration, _shuffleDelay, _bombAnimationScale, _playGrassRatio, _hideSoundRatio,
                 _tapAnimationOut, _bombAnimation, _bombAnimationOut);
};

}
