#pragma once

#include "game/features/story/story_flows.h"

#include "core/data/roadmap.h"
#include "core/views/view_controller.h"
#include "game/screens/story/story_progress_bar.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
class IViewService;
}
namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}
namespace Pelagrin::Game::Components {
class IRewardService;
class IBoxRewardService;
}
namespace Pelagrin::Game::Features::Shop {
class IShopViewFactory;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

class IStoryRoadmapProvider;
class IStoryChapterProvider;
class IStoryScreenFlow;

/// Keeps the story screen's bar up to date and, when a stage that ends a quest or a chapter has earned the roadmap's
/// box, fills the bar, opens the box, credits what it holds and lets it fly to the counters.
class StoryProgressBarRule final : public IStoryProgressBarRule {
public:
    static constexpr const char* RewardPlace = "story_roadmap";

    /// With the stage just completed, or none when the story screen opens.
    Task<> StartFlow(Ref<Core::Data::Stage> completedStage) override;

private:
    Task<> RunFlow(Ref<Core::Data::Stage> completedStage);
    Task<> TryCreateProgressBar(BuildingProgressData progress, std::optional<StageRewards> rewards);
    Task<> ShowRoadmapReward(std::optional<StageRewards> rewards, BuildingProgressData progress, bool isComingSoon);
    Task<> TryShowProgressBar(bool show);
    Task<> ShowRewardBox(std::optional<StageRewards> rewards);
    /// The last visited stage with a building quest, the tutorial's included; the record's own answer counts only
    /// stages of type `Building`, and so gave the tutorial's box nothing but a stand-in of coins.
    Ref<Core::Data::Stage> LastVisitedBuilding() const;
    Handle<Screens::IStoryProgressBarView> Bar() const;

    /// A flow is under way: the story screen that it opens asks for the flow again.
    bool _flowRunning = false;
    Inject<SignalBus> _signalBus;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    InjectLazy<Components::IRewardService> _rewardService;
    Inject<IStoryRoadmapProvider> _roadmapProvider;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    Inject<IStoryChapterProvider> _chapterProvider;
    InjectOptional<IStoryScreenFlow> _storyScreen;
};

/// Credits the default story's chapter reward and opens the roadmap in its chapter-completed mode.
class StoryChapterRewardRule final : public IStoryChapterRewardRule {
public:
    Task<> StartFlow(Ref<Core::Data::Stage> completedStage) override;

private:
    Inject<SignalBus> _signalBus;
    Inject<IStoryChapterProvider> _chapterProvider;
    Inject<Core::ViewSystem::IViewService> _viewService;
    InjectLazy<Components::IRewardService> _rewardService;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
};

/// Fills the bar from the current building's repairs, and answers a tap on its box with the rewards it holds and the
/// repairs still missing.
class StoryProgressBarController final : public Core::ViewSystem::ViewController<Screens::IStoryProgressBarView> {
public:
    Task<> StartFlow() override;
    Task<> StopFlow() override;

private:
    void Setup();
    void OnBoxClicked(std::vector<Core::Data::StoryRoadmapRewardData> rewards);

    Inject<IStoryRoadmapProvider> _roadmapProvider;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<Core::Services::ILocalization> _localization;
};

struct StoryRewardRulesInstaller {
    static void Install(Container& container);
};

}
