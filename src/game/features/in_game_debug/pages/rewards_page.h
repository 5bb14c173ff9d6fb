#pragma once

#include "core/resource_system/resource_case.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "runtime/task.h"

namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Core::Services {
class ILocalization;
class INorvaConfigService;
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
    void OnAwake() override;
    void CreateHeader(const std::string& name);
    void CreateButton(const std::string& id, std::vector<Core::ResourceSystem::ResourceCase> cases, bool wooden);
    Task<> ShowReward(std::vector<Core::ResourceSystem::ResourceCase> cases, bool wooden);

    Handle<Node> _contentPanel;
    Template _buttonTemplate;
    Template _headerTemplate;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::Services::INorvaConfigService> _configService;

    FIELDS(_contentPanel, _buttonTemplate, _headerTemplate);
};

}
