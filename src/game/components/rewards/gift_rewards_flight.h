#pragma once

#include "engine/clips/animation.h"
#include "game/components/rewards/additional_resource.h"
#include "game/components/rewards/reward_icon.h"

namespace Pelagrin::Game::Features {
namespace MegaBoosters {
class IMegaBoosterService;
class MegaBoosterConfigAsset;
}
namespace Player {
class IAvatarService;
}
}

namespace Pelagrin::Game::Components {

/// The rewards that burst out of a box. The icons are named "Reward1", "Reward2", … and start at scale 0: one clip,
/// chosen by their number, moves them all. tools/gift_clips.py writes those clips.
class StoryRoadmapGiftRewardsFlight final : public Component {
public:
    /// A lent icon stands in for every case of its kind.
    void SpawnRewards(const Core::ResourceSystem::ResourceBundle& resourceBundle,
                      const AdditionalResourceList& additionalResources = {});
    /// Icons for whose number there is no clip appear in a plain grid.
    Task<> PlayAnimation();

private:
    /// Empty for a reward that has no icon.
    Handle<StoryRoadmapRewardIcon> MakeIcon(const Core::ResourceSystem::ResourceCase& reward);
    Template TemplateOf(Core::ResourceSystem::ResourceType type) const;
    void AddIcon(StoryRoadmapRewardIcon& icon, const Core::ResourceSystem::ResourceCase& reward);
    Task<> GrowInGrid();

    Template _boomerangTemplate;
    Template _bombTemplate;
    Template _gloveTemplate;
    Template _propellerTemplate;
    Template _heartTemplate;
    Template _puzzleTemplate;
    Template _coinsTemplate;
    Template _energyTemplate;
    Template _avatarTemplate;
    Template _megaboosterTemplate;
    Template _storySpecialTicketsTemplate;
    Template _noAdsTemplate;
    std::string _additionalPostfixAnimationName;
    /// The room that the clips use, and that one icon needs at scale 1.
    Vec2 _gridCenter{};
    Vec2 _gridSize{};
    Vec2 _cellSize{};

    Inject<Core::Services::ILocalization> _localization;
    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Features::MegaBoosters::MegaBoosterConfigAsset> _megaBoosterConfigAsset;

    bool _haveNoAds = false;
    std::vector<Handle<Node>> _spawnedRewards;

    FIELDS(_boomerangTemplate, _bombTemplate, _gloveTemplate, _propellerTemplate, _heartTemplate, _puzzleTemplate,
           _coinsTemplate, _energyTemplate, _avatarTemplate, _megaboosterTemplate, _storySpecialTicketsTemplate,
           _noAdsTemplate, _additionalPostfixAnimationName, _gridCenter, _gridSize, _cellSize);
};

}
