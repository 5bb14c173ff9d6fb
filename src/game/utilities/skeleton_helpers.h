#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "engine/timeline/timeline.h"

namespace Pelagrin::Game::Utilities {

/// Dresses the skeleton on its node in several skins at once. Code and timeline markers change the combination.
class AddSkinSkeletonGraphic final : public Component, public IMarkerReceiver {
public:
    /// Later ones go over earlier ones. A name that the skeleton lacks is an error.
    std::vector<std::string> Skins;

    void AddSkin(const std::string& skinName);
    void RemoveSkin(const std::string& skinName);
    void ReplaceSkin(const std::string& original, const std::string& replacement);
    void ForceApply();
    void OnNotify(TimelineMarker& marker) override;

    FIELDS(Skins);

private:
    void WhenEnabled() override { ForceApply(); }
    void Update() override;

    const SkeletonData* _dressed = nullptr;
};

/// Scales the skeleton on its node to fill the node's rectangle.
class SkeletonGraphicRespectRectTransform final : public Component {
public:
    /// False when the skeleton or the rectangle has no size.
    bool RespectRectTransform();
    void SetScale(float x, float y);

private:
    void WhenCreated() override;
    void Update() override { RespectRectTransform(); }

    Handle<SkeletonAnimation> _skeletonGraphic;
    bool _preserveAspectRatio = true;
    bool _setToSetupPoseWhenScaling = false;
    /// The skeleton's size at its initial scale. Unless it is set, it is measured.
    Vec2 _initialSize;
    Vec2 _initialSkeletonScale{1, 1};

    FIELDS(_skeletonGraphic, _preserveAspectRatio, _setToSetupPoseWhenScaling, _initialSize, _initialSkeletonScale);
};

}
