#pragma once

#include "game/features/story/special/special_views.h"
#include "game/features/story/story_special.h"
#include "game/screens/core/main_screen_hooks.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
class ViewModel;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}
namespace Pelagrin::Game::Features::Shop {
class IShopViewFactory;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
class IStorySpecialRoadmapProgress;
class IStorySpecialProgress;
class ITicketsProgress;
}

namespace Pelagrin::Game::Features::Story::Special {

/// The event's timer, from the first main screen that is built without its show animation while the event runs, and
/// each special chapter's start tickets. When the story ends, the main screen's special button goes.
class StorySpecialTimerRule final : public StorySpecialRule,
                                    public Screens::Core::IMainScreenPartsFactory,
                                    public IInitializable,
                                    public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;
    Task<> MainScreenCreated(bool spawnWithoutShowAnimation) override;
    Task<> StartFlow() override;

private:
    void StartTimer();
    Task<> HideTicketSaleButton();
    Task<> HideButtons();

    std::optional<Subscription> _timer;
    InjectLazy<IStorySpecialConfigService> _config;
    InjectLazy<IStoryRoadmapSpecialService> _roadmapService;
    InjectLazy<IStorySpecialConversionService> _conversion;
    InjectLazy<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProvider;
    InjectLazy<ProgressSystem::IStorySpecialProgress> _specialProgress;
    InjectLazy<ProgressSystem::ITicketsProgress> _tickets;
    InjectLazy<Core::ViewSystem::IViewService> _views;
    InjectLazy<Core::ViewSystem::ViewModel> _viewModel;
};

/// When the special popup opens by itself: at the event's start, near its end and after it.
class StorySpecialPopupFlows final : public StorySpecialPopupRule,
                                     public Screens::Core::IMainScreenHooks,
                                     public IInitializable,
                                     public IDisposable {
public:
    /// The time of the last raise near the end, as the JSON text of a local date.
    static constexpr auto PREVIOUS_TIME_POPUP_AUTO_RAISED = "PREVIOUS_TIME_POPUP_AUTO_RAISED_KEY";

    void Initialize() override;
    void Dispose() override;
    Task<> StartFlow() override;
    Task<> StartRoadmapFlow() override;
    Task<> TryAutoRaiseAtEventStart() override;
    Task<> TryAutoRaiseAtEventEnding() override;
    Task<> TryShowPopupAfterEnding() override;
    void MainScreenShownAfterMahjong() override {}
    void MainScreenShownAfterStory() override;

private:
    Task<> Show(Ref<StorySpecialPopupInput> input);
    Task<> AfterStory();
    ProgressSystem::ChapterProgressStatus ActiveChapterStatus();
    /// None when nothing was stored, or what is stored cannot be read.
    std::optional<DateTime> LastRaiseNearTheEnd() const;
    void OnTimerUpdated(bool isOver, TimeSpan);

    bool _isTimerExpire = false;
    bool _isFirstShow = false;
    InjectLazy<IStorySpecialConfigService> _config;
    InjectLazy<IStoryRoadmapSpecialService> _roadmapService;
    InjectLazy<IStoryChapterProvider> _chapterProvider;
    InjectLazy<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProvider;
    InjectLazy<ProgressSystem::IStorySpecialRoadmapProgress> _specialRoadmap;
    InjectLazy<ProgressSystem::IStorySpecialProgress> _specialProgress;
    InjectLazy<Player::IAvatarService> _avatars;
    InjectLazy<Core::ViewSystem::IViewService> _views;
    InjectLazy<Core::FSM::IStateMachine> _stateMachine;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
};

/// The rows of the popup's list: the counted building stages of the roadmap's first chapter.
struct StorySpecialExtensions {
    static std::vector<BuildingRowCellData> LoadRows(const StoryRoadmapData& roadmapData,
                                                     IStoryRoadmapSpecialService& roadmapService);
    /// `serialNumber` and `currentPosition` count from 1.
    static BuildingCellStatus GetCellState(const Core::Data::Stage& stage, const Core::Data::Stage* currentStage,
                                           int serialNumber, int currentPosition);
    static BuildingProgressData GetProgress(const std::string& stageId, const Core::Data::Stage* currentStage,
                                            const BuildingProgressData& roadmapProgress);
};

}
