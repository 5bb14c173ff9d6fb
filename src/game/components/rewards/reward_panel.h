#pragma once

#include "core/views/view.h"
#include "game/components/rewards/additional_resource.h"
#include "game/components/rewards/reward_box.h"

namespace Pelagrin::Game::Components {

/// What one show of the reward panel presents, and how.
class RewardPanelInput final : public Object {
public:
    RewardPanelInput(Core::ResourceSystem::ResourceBundle resourceBundle, std::string description,
                     Components::RewardBoxData rewardBoxData = {})
        : RewardBoxData(std::move(rewardBoxData)), ResourceBundle(std::move(resourceBundle)),
          Description(std::move(description)) {}

    Components::RewardBoxData RewardBoxData;
    Core::ResourceSystem::ResourceBundle ResourceBundle;
    Components::WoodenBoxSkin WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
    /// The place in a ranking, which picks the picture of a single reward of coins.
    int Place = 3;
    /// Empty for the usual one.
    std::string Title;
    bool NeedTitle = true;
    /// For the box that the panel makes itself; see `BoxColorChanger`. Empty leaves it as it is.
    std::string BoxColorId;
    bool UseTapToOpen = true;
    bool UseTapToClaim = true;
    std::string Description;
    /// Dims the screen.
    bool NeedBackground = true;
    /// The box appears without blending from what it was playing.
    bool CutoutMixDuration = false;
    /// When false, a box that was handed in survives the panel, as a root of the scene.
    bool DestroyBoxWithView = true;
    AdditionalResourceList AdditionalResources;
};

/// Presents rewards, and never credits them. Its show ends when the player has claimed and it has faded out.
/// `IBoxRewardService` tells whether one is open already, and waits for it.
class IRewardPanelView : public IView<RewardPanelInput> {};

}
