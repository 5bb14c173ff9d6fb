/*
 * Pays and shows the rewards for finished stages and chapters, and runs the story's progress bar.
 * StoryProgressBarRule decides whether a roadmap reward is due, credits it, and plays the box and
 * the flight of resources. It may also mark the quest as completed, a flag that
 * StoryChapterRewardRule later reads and clears, so the bar's flow has to run first for the
 * chapter's flow to see it. In both rules the player is credited and the claim is saved before the
 * reward's views are shown. StoryProgressBarController handles the bar's own showing, hiding and
 * box clicks.
 */
#include "game/features/story/story_reward_rules.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/components/rewards/rewards_extensions.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/story/story_screen_flow.h"
#include "game/features/story/story_services.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/story/story_screen.h"
#include "runtime/format.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Story {

using Core::Data::StageStatus;
using Core::Data::StageType;
using Core::Data::StoryType;
using Core::ResourceSystem::ResourceType;
using Screens::IStoryProgressBarView;
using Screens::StoryProgressBarInput;
namespace Rewards = Components::RewardsExtensions;

REGISTER_VIEW(IStoryProgressBarView, Widget, StoryProgressBarController);

Handle<IStoryProgressBarView> StoryProgressBarRule::Bar() const {
    return _viewModel->GetView<IStoryProgressBarView>();
}

Task<> StoryProgressBarRule::StartFlow(Ref<Core::Data::Stage> completedStage) {
    // The story screen runs the bar's flow as it opens, also when the flow under way opens it to show the box: the
    // flow under way pays the box, once.
    if (_flowRunning)
        co_return;
    // Clears the flag when the coroutine ends, including by an exception; a flag left set would
    // turn away each later StartFlow. It cannot be copied, because a copy's destructor would clear
    // the flag while the flow is still running.
    struct Running {
        bool& Flag;
        explicit Running(bool& flag) : Flag(flag) { Flag = true; }
        ~Running() { Flag = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };
    const Running running(_flowRunning);
    co_await RunFlow(std::move(completedStage));
}

Task<> StoryProgressBarRule::RunFlow(Ref<Core::Data::Stage> completedStage) {
    // Progress and rewards are read once and belong to the stage that is active now, not to
    // completedStage. The bar returns to these values after the box has been shown.
    const BuildingProgressData progress = _roadmapProvider->GetOwnStageProgress();
    const Ref<Core::Data::Stage> active = _roadmapProgress->GetActiveStage();
    const std::optional<StageRewards> rewards = active ? _roadmapProvider->GetStageRewards(active->Id) : std::nullopt;
    const bool isComingSoon = active && active->Type == StageType::ComingSoon;

    if (completedStage) {
        const bool visited = _roadmapProgress->GetStageStatus(completedStage->Id) == StageStatus::Visited;
        const bool endsQuestOrChapter =
            completedStage->EndOfQuest || _roadmapProgress->GetIsLastStageInChapter(completedStage->Id);
        const bool notLastGiven = _roadmapProvider->LastGivenRewardStageId() != completedStage->Id;
        // A reward is scheduled only for a visited stage that ends a quest or a chapter, whose
        // reward was not the last one given, and while no other is waiting. A second run for the
        // same stage therefore schedules nothing: the first has left either a scheduled reward or
        // this stage's id as the last one given.
        if (visited && notLastGiven && endsQuestOrChapter && !_roadmapProvider->IsRewardScheduled()) {
            _roadmapProvider->TrySetRewardScheduled(completedStage->Id);
            // A chapter reward that is already scheduled is enough to start the chapter's flow, so
            // the flag is set only without one.
            if (!_chapterProvider->IsRewardScheduled())
                _chapterProvider->SetIsQuestCompleted(true);
        }
    }

    co_await TryCreateProgressBar(progress, rewards);
    // Asked again rather than remembered from above, since the block before may just have
    // scheduled the reward. One scheduled earlier is also paid here, even when completedStage is
    // null.
    if (!_roadmapProvider->IsRewardScheduled()) {
        if (const Handle<IStoryProgressBarView> bar = Bar())
            bar->UpdateStatus(rewards, progress, _roadmapProgress->StoryType(), true, isComingSoon);
    } else {
        co_await ShowRoadmapReward(rewards, progress, isComingSoon);
    }
}

Task<> StoryProgressBarRule::TryCreateProgressBar(BuildingProgressData progress, std::optional<StageRewards> rewards) {
    // An existing bar is left as it is; RunFlow brings it up to date afterwards through
    // UpdateStatus.
    if (_viewService->IsCreatedOrShown<IStoryProgressBarView>())
        co_return;
    const Ref<StoryProgressBarInput> input = Make<StoryProgressBarInput>();
    input->Progress = progress;
    input->Rewards = std::move(rewards);
    input->StoryType = _roadmapProgress->StoryType();
    co_await _viewService->Show<IStoryProgressBarView>(input);
}

Task<> StoryProgressBarRule::ShowRoadmapReward(std::optional<StageRewards> rewards, BuildingProgressData progress,
                                               bool isComingSoon) {
    _signalBus->Fire(Screens::StoryScreenSignals::ShowReward{});
    co_await TryShowProgressBar(true);
    const Ref<Core::Data::Stage> lastBuilding = LastVisitedBuilding();
    const StoryType storyType = _roadmapProgress->StoryType();
    // The active stage may already be the next one, so its progress would show a nearly empty bar.
    // With 0 of 5 repairs done, the bar is first filled to 5 of 5, the box opens, and then the bar
    // goes back to 0 of 5.
    if (const Handle<IStoryProgressBarView> bar = Bar())
        co_await bar->UpdateStatus(rewards, {progress.AllRepairs, progress.AllRepairs}, storyType, true, false);
    // The box of the building just finished, not of the stage that is active now.
    co_await ShowRewardBox(lastBuilding ? _roadmapProvider->GetStageRewards(lastBuilding->Id) : std::nullopt);
    if (const Handle<IStoryProgressBarView> bar = Bar())
        bar->UpdateStatus(rewards, progress, storyType, true, isComingSoon);
    co_await TryShowProgressBar(false);
}

// Walks the roadmap in order and keeps overwriting the result, so the visited building furthest
// along wins: with buildings A and B visited and C not, it returns B. Without a roadmap or a
// visited building in it, the progress provider's own answer is used.
Ref<Core::Data::Stage> StoryProgressBarRule::LastVisitedBuilding() const {
    const Ref<ProgressSystem::IStoryRoadmapProgress> progress = _roadmapProgress->GetProgress();
    const Ref<Core::Data::Roadmap> roadmap = progress ? progress->GetRoadmap() : nullptr;
    Ref<Core::Data::Stage> last;
    if (roadmap) {
        for (const Ref<Core::Data::Stage>& stage : roadmap->Stages()) {
            if (stage->IsBuilding() && progress->GetStageStatus(stage->Id) == StageStatus::Visited)
                last = stage;
        }
    }
    return last ? last : _roadmapProgress->GetLastVisitedBuildingStage();
}

Task<> StoryProgressBarRule::TryShowProgressBar(bool show) {
    IStoryScreenFlow* screen = _storyScreen.Get();
    // The screen's flow may be absent; then the reward is still paid, just without opening or
    // closing the screen.
    if (!screen)
        co_return;
    if (show)
        co_await screen->OpenStoryScreen(false, false);
    else
        co_await screen->CloseStoryScreen();
}

Task<> StoryProgressBarRule::ShowRewardBox(std::optional<StageRewards> rewards) {
    const std::vector<Core::ResourceSystem::ResourceCase> cases = Rewards::ToResourceBundle(rewards);
    const bool hasMegaBooster =
        std::ranges::any_of(cases, [](const auto& reward) { return reward.ResourceType == ResourceType::MegaBooster; });
    // Credit and claim come before the first wait, so an interrupted animation neither loses the
    // reward nor leaves it scheduled to be paid again. Everything after this is presentation.
    _rewardService->AddResources(cases, RewardPlace);
    _roadmapProvider->SaveRewardClaimed();

    const auto fade = hasMegaBooster ? Make<Popups::ScreenFadePopupInput>(0.2f, 0.f, 0.2f)
                                     : Make<Popups::ScreenFadePopupInput>(0.2f, 0.23f, 0.f);
    _viewService->Show<Popups::IScreenFadePopup>(fade);
    // A reward panel that is already up is not opened twice; the resources have been credited, and
    // only their flight follows.
    if (!_viewService->IsCreatedOrShown<Components::IRewardPanelView>()) {
        const Handle<IStoryProgressBarView> bar = Bar();
        // The box takes its placement data from the bar if there is one, and default data
        // otherwise.
        const auto input =
            Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{cases}, "",
                                               bar ? bar->GetRewardBoxData() : Components::RewardBoxData{});
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        input->DestroyBoxWithView = true;
        input->CutoutMixDuration = false;
        input->NeedBackground = false;
        input->NeedTitle = true;
        input->UseTapToOpen = false;
        input->UseTapToClaim = true;
        input->Place = 3;
        co_await _boxRewardService->ShowBoxReward(input);
    }
    // Without a mega booster the fade goes before the resources fly; with one it stays until the
    // flight is over. Each path has to hide it exactly once.
    if (!hasMegaBooster)
        _viewService->HideView<Popups::IScreenFadePopup>();
    const Handle<Shop::IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
    if (flight)
        co_await flight->Setup(cases, 0, false);
    if (hasMegaBooster)
        _viewService->HideView<Popups::IScreenFadePopup>();
}

Task<> StoryChapterRewardRule::StartFlow(Ref<Core::Data::Stage> completedStage) {
    const Ref<Screens::StoryRoadmapScreenViewInput> input = Make<Screens::StoryRoadmapScreenViewInput>();
    // Both flags are copied first, because the flow resets them in the service further down and
    // still needs the old values.
    const bool scheduled = _chapterProvider->IsRewardScheduled();
    const bool questCompleted = _chapterProvider->IsQuestCompleted();
    // The special story gives its chapter's reward in a popup of its own.
    if ((!scheduled && !questCompleted) || _roadmapProgress->StoryType() == StoryType::Special)
        co_return;
    input->QuestCompleted = questCompleted;
    input->IsRewardScheduled = scheduled;
    if (scheduled) {
        const Ref<Core::Data::Stage> last = _roadmapProgress->GetLastVisitedBuildingStage();
        const Ref<Core::Data::Stage> first = _roadmapProgress->GetFirstStage();
        // When the last visited building is also the roadmap's first stage, the screen is given no
        // last visited stage.
        input->LastVisitedStage = last && first && last->Id == first->Id ? nullptr : last;
    }
    // This overrides only what the roadmap screen is told. Whether anything is credited still
    // depends on the local `scheduled`, not on the input's flag.
    if (completedStage && _roadmapProgress->GetIsLastStageInChapter(completedStage->Id)) {
        input->IsRewardScheduled = true;
        input->QuestCompleted = true;
        input->LastVisitedStage = completedStage;
    }
    // Cleared before the first wait, so that another run does not take the same completed quest
    // for a new one.
    _chapterProvider->SetIsQuestCompleted(false);
    if (scheduled) {
        const Ref<Core::Data::Stage> active = _roadmapProgress->GetActiveStage();
        // Normally the rewards come from the previous chapter; if the active stage is a ComingSoon
        // one, they come from the current chapter.
        input->Rewards = active && active->Type == StageType::ComingSoon ? _chapterProvider->GetCurrentRewards()
                                                                         : _chapterProvider->GetPrevRewards();
        _rewardService->AddResources(input->Rewards.ResourceCases, StoryProgressBarRule::RewardPlace);
        _chapterProvider->SaveRewardClaimed();
    }
    // The roadmap screen comes with its own feature; until then the reward is credited without it.
    if (!Core::ViewSystem::ViewTypeAttribute::Of(TypeId::Of<Screens::IStoryRoadmapScreenView>())) {
        Log::Story::Info("[StoryChapterRewardRule] No roadmap screen shows the chapter's reward");
        co_return;
    }
    // The screen's parts go away only for the roadmap, whose closing brings them back: put away without it, the
    // status bar and the back button would stay away over the next stage.
    _signalBus->Fire(Screens::StoryScreenSignals::ChangeActiveState{.IsActive = false});
    if (!_viewService->IsShown<Screens::IStoryRoadmapScreenView>())
        co_await _viewService->Show<Screens::IStoryRoadmapScreenView>(input);
}

void StoryProgressBarController::Setup() {
    const BuildingProgressData progress = _roadmapProvider->GetOwnStageProgress();
    const Ref<Core::Data::Stage> active = _roadmapProgress->GetActiveStage();
    const std::optional<StageRewards> rewards = active ? _roadmapProvider->GetStageRewards(active->Id) : std::nullopt;
    if (progress.AllRepairs == 0 || progress.AllRepairs == progress.FinishedRepairs)
        _view->Hide();
    // A ComingSoon stage is left out here; its status is set by StoryProgressBarRule::RunFlow,
    // which passes the matching flag.
    if (active && active->Type != StageType::ComingSoon)
        _view->UpdateStatus(rewards, progress, _roadmapProgress->StoryType(), true, false);
}

Task<> StoryProgressBarController::StartFlow() {
    // The values are set before the bar is shown, and clicks are heard only once it is. StopFlow
    // goes the other way round and unsubscribes before hiding, so no tooltip opens over a bar that
    // is leaving.
    Setup();
    co_await ShowView();
    _view->OnBoxClick.Subscribe(this, &StoryProgressBarController::OnBoxClicked);
}

Task<> StoryProgressBarController::StopFlow() {
    _view->OnBoxClick.Unsubscribe(this);
    co_await _view->Hide();
}

void StoryProgressBarController::OnBoxClicked(std::vector<Core::Data::StoryRoadmapRewardData> rewards) {
    const BuildingProgressData progress = _roadmapProvider->GetStageProgress();
    // The text takes the number of repairs still to do: with 5 in all and 2 finished, it is given
    // 3.
    const std::string text =
        Format(_localization->Localize("ui/text/70"), progress.AllRepairs - progress.FinishedRepairs);
    _tooltipController->ShowRewardsAndTextTooltip(
        "StoryRoadmapProgressBarView", text, Rewards::ToResourceBundle(std::optional(rewards)),
        _view->BoxTransform()->Position(), Core::Tooltips::TooltipType::StoryProgressBar);
}

void StoryRewardRulesInstaller::Install(Container& container) {
    // They hear nothing by themselves: the story runs them, so they are made when first asked for.
    InstallService<StoryProgressBarRule>(container);
    InstallService<StoryChapterRewardRule>(container);
}

}
