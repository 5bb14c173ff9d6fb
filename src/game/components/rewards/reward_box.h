#pragma once

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"

namespace Pelagrin::Game::Components {

ENUM(BoxType, Paper = 0, Wooden = 1);
ENUM(WoodenBoxSkin, Purple = 0, Red = 1);
ENUM(BoxColor, Pink = 0, Violet = 1, Default = 2);

/// The names of a paper box's three animations.
class BoxAnimationConfigSO final : public Object {
public:
    std::string ShowAnimation;
    std::string OpenAnimation;
    std::string IdleAnimation;

    FIELDS(ShowAnimation, OpenAnimation, IdleAnimation);
};

/// The box that the reward panel opens. A wooden one needs only its type: the panel makes it.
struct RewardBoxData {
    /// A paper box, which moves into the panel. Without one the panel uses its own, if it needs any.
    Handle<SkeletonAnimation> BoxSkeletonGraphics;
    /// The node of the bone that a paper box flies to. A wooden box comes from its side of the screen.
    Handle<Node> BoxIK;
    /// Opens without waiting for a tap.
    bool InstantAnimation = false;
    /// Without one, the panel's default set.
    Ref<BoxAnimationConfigSO> BoxAnimationConfig;
    Components::BoxType BoxType = Components::BoxType::Paper;
    bool FlipX = false;

    FIELDS(BoxSkeletonGraphics, BoxIK, InstantAnimation, BoxAnimationConfig, BoxType, FlipX);
};

/// Marks a box on a screen as one that can be handed to the reward panel.
class BoxWithData final : public Component {
public:
    RewardBoxData BoxData;

    FIELDS(BoxData);
};

/// Dresses a paper box in one of its three skins.
class BoxColorChanger final : public Component {
public:
    static BoxColor ColorOf(std::string_view id);

    void UpdateBoxSprite(std::string_view id, SkeletonAnimation& box) const;

private:
    std::string _pinkSkin;
    std::string _violetSkin;
    std::string _defaultSkin;

    FIELDS(_pinkSkin, _violetSkin, _defaultSkin);
};

}
