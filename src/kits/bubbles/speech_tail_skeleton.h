#pragma once

#include "kits/bubbles/speech_view.h"

#include <vector>

namespace Pelagrin {
class SkeletonAnimation;
}

namespace Pelagrin::Game::Components::Bubbles {

/// A tail drawn by a skeleton. Its tip slides along a path of the skeleton toward the side of the screen where the
/// speaker stands, and the bubble, whose tail tip touches the speaker's head, leans toward the middle of the screen:
/// a speaker at the left edge talks from under the left end of a bubble. The point aimed at on the head tilts with it.
/// Where that is not enough, the tail moves along the bubble's edge as a drawn one does.
class SpeechTailSkeleton final : public EdgeTail {
public:
    Handle<SkeletonAnimation> m_renderer;
    /// The path that the tip follows.
    std::string m_pathConstraint;
    std::string m_endBone;
    /// How far the point aimed at turns about the head, in degrees, for a speaker at the screen's side.
    float m_headAngleAmplitude = 0;

    Vec2 Offset() const override;
    Vec3 TailDirection() const override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    /// Stretches the drawing downward, so that its tip lies so much lower.
    void Stretch(float length) override;
    float Stretched() const override { return _stretch; }
    /// Carries the tip as far along its path as the speaker's head stands across the screen.
    void Follow() override;

    /// How far along its path the tip stands, 0 at the left and 1 at the right.
    float PathPosition() const;
    /// Follows the tip's bone, in the tail's space.
    Handle<Node> TailEnd() const { return _tailTransform; }

    FIELDS_AFTER(EdgeTail, m_renderer, m_pathConstraint, m_endBone, m_headAngleAmplitude);

private:
    void WhenCreated() override;
    void Update() override;
    void LateUpdate() override;
    /// Where the tip's bone stands in the tail's space, unscaled.
    Vec2 TipInTail() const;
    /// Draws the tail as much longer as it is stretched, however high along its path the tip stands: the path is
    /// lowered so far, and the bones that aim at the tip lengthen to reach it.
    void Fit();

    Handle<ISpeechView> _parent;
    Handle<Node> _tailTransform;
    float _stretch = 0;
    /// How far each bone that aims at the tip reaches as drawn, unscaled: as far as the tip stands at setup.
    std::vector<float> _drawnReach;
};

}
