#pragma once

#include "core/data/remote/story_rewards_config.h"
#include "core/resource_system/resource_case.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "runtime/collections.h"
#include "runtime/task.h"

namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Core::Services {
class ILocalization;
class INorvaConfigService;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class RewardButton final : public Component {
public:
    std::string RewardId;
    Handle<Text> RewardNameText;
    Handle<Pelagrin::Button> Button;

    FIELDS(RewardNameText, Button);
};

class RewardHeader final : public Component {
public:
    Handle<Text> RewardNameText;

    FIELDS(RewardNameText);
};

class SelectRewardAction final : public IDebugParamAction<std::string> {
public:
    void Invoke(std::string) override {}
};

/// Shows the reward panel of any chapter or building-mode reward, without crediting it.
class SelectRewardTool final : public DebugParamToolBase<SelectRewardAction, std::string> {
private:
    using ChapterRewards = std::vector<Core::ResourceSystem::ResourceCase>;
    using RoadmapRewards = std::vector<Core::Data::StoryRoadmapRewardData>;

    void OnAwake() override;
    /// Each chapter's rewards by its id, in the document's order.
    OrderedMap<std::string, ChapterRewards> CreateChapterRewardsData();
    /// Each roadmap group's rewards by its id, in the document's order, an avatar with its group's picture.
    OrderedMap<std::string, RoadmapRewards> CreateRoadmapRewardsData();
    void CreateHeader(const std::string& name);
    void CreateButton(const std::string& id, ChapterRewards cases, bool wooden);
    Task<> ShowReward(ChapterRewards cases, bool wooden);

    Handle<Node> _contentPanel;
    Template _buttonTemplate;
    Template _headerTemplate;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Player::IAvatarService> _avatarService;

    FIELDS(_contentPanel, _buttonTemplate, _headerTemplate);
};

}
