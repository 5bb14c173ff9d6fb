/*
 * Fills the rewards page with two groups of buttons, one for chapters and one for building mode,
 * and shows the chosen reward in the reward panel. OnAwake reads both configurations, brings the
 * building rewards into the same form as the chapter rewards, and hands each set to CreateButton.
 * The button keeps its own copy of the rewards and a flag for the box, so a click needs no further
 * look at the configuration.
 */
#include "game/features/in_game_debug/pages/rewards_page.h"

#include "core/data/remote/story_rewards_config.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/rewards_extensions.h"
#include "game/features/player/player_services.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(RewardButton);
REGISTER_TYPE(RewardHeader);
REGISTER_TYPE(SelectRewardTool);

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

// Both sets are read before the first header is created. They are read only here, so a
// configuration that changes later does not alter buttons that already exist.
void SelectRewardTool::OnAwake() {
    DebugParamToolBase::OnAwake();
    const OrderedMap<std::string, ChapterRewards> chapters = CreateChapterRewardsData();
    const OrderedMap<std::string, RoadmapRewards> roadmap = CreateRoadmapRewardsData();
    CreateHeader("REWARDS FOR CHAPTERS");
    for (const auto& [id, cases] : chapters)
        CreateButton(id, cases, false);
    CreateHeader("REWARDS FOR BUILDING MODE");
    for (const auto& [id, rewards] : roadmap)
        CreateButton(id, Components::RewardsExtensions::ToResourceBundle(rewards), true);
}

OrderedMap<std::string, SelectRewardTool::ChapterRewards> SelectRewardTool::CreateChapterRewardsData() {
    OrderedMap<std::string, ChapterRewards> chapters;
    // Assignment through the index means that, if an id occurs twice, the later chapter's rewards
    // replace the earlier ones.
    for (const auto& chapter : _configService->GetRoadmapChapterRewardsConfig().Data)
        chapters[chapter.Id] = chapter.Rewards;
    return chapters;
}

OrderedMap<std::string, SelectRewardTool::RoadmapRewards> SelectRewardTool::CreateRoadmapRewardsData() {
    OrderedMap<std::string, RoadmapRewards> groups;
    for (const auto& group : _configService->GetRoadmapRewardsConfig().Data) {
        // A copy, because the loop below writes a picture into the rewards; the configuration
        // itself must stay unchanged.
        RoadmapRewards rewards = group.Rewards;
        // The picture is found by the group's AvatarId, not by anything in the reward. Rewards of
        // another type, or avatars with an amount of 0, keep the picture they came with.
        for (Core::Data::StoryRoadmapRewardData& reward : rewards)
            if (reward.RewardType == ResourceType::Avatar && reward.Amount > 0)
                reward.avatarImageStorage = _avatarService->GetAvatarImageStorage(group.AvatarId);
        groups[group.Id] = std::move(rewards);
    }
    return groups;
}

void SelectRewardTool::CreateHeader(const std::string& name) {
    const Handle<RewardHeader> header = _headerTemplate.Instantiate<RewardHeader>(_contentPanel.Get());
    if (header->RewardNameText)
        header->RewardNameText->SetText("---" + name + "---");
}

void SelectRewardTool::CreateButton(const std::string& id, std::vector<ResourceCase> cases, bool wooden) {
    const Handle<RewardButton> button = _buttonTemplate.Instantiate<RewardButton>(_contentPanel.Get());
    button->RewardId = id;
    button->GetNode().SetName(id);
    if (button->RewardNameText)
        button->RewardNameText->SetText(id);
    // The handler owns the rewards and passes ShowReward a copy on each click, so the same button
    // can be pressed again and again. Moving them out at the first click would leave later panels
    // empty.
    button->Button->OnClick.Subscribe(this, [this, cases = std::move(cases), wooden] {
        // The menu lies over the popups' layer.
        if (const Handle<DebugMenuController> menu = GetComponentInParent<DebugMenuController>())
            menu->OnClose();
        ShowReward(cases, wooden);
    });
}

Task<> SelectRewardTool::ShowReward(std::vector<ResourceCase> cases, bool wooden) {
    Components::RewardBoxData box;
    // The flag set in OnAwake decides the box: paper for chapters, wooden for building mode.
    box.BoxType = wooden ? Components::BoxType::Wooden : Components::BoxType::Paper;
    auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{std::move(cases)},
                                                    _localization->Localize("ui/text/47"), box);
    co_await _viewService->Show<Components::IRewardPanelView>(input);
}

}
