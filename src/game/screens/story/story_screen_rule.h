#pragma once

#include "game/features/story/story_screen_flow.h"

#include "runtime/inject.h"
#include "runtime/signal_bus.h"
#include "runtime/task.h"

namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
class ViewModel;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryDefaultRoadmapProgress;
}
namespace Pelagrin::Game::Screens::Core {
class StoryScreenModel;
}

namespace Pelagrin::Game::Screens {

/// Opens, shows, closes and disposes the story screen for its callers, and answers the screen's signals: the back
/// button, the quest's blocking, and the roadmap's covering of the screen.
class StoryScreenRule final : public Features::Story::IStoryScreenFlow {
public:
    /// Nothing when the screen is up already. `spawnWithoutShowAnimation` only makes the screen and its parts. The
    /// opening is for the current state's entry.
    Task<> OpenStoryScreen(bool showBarOnly, bool spawnWithoutShowAnimation) override;
    /// For the story state's `entry`: nothing once that has ended, and a screen that comes up after it goes again.
    Task<> OpenStoryScreen(bool showBarOnly, bool spawnWithoutShowAnimation, CancellationToken entry);
    /// Brings back a screen that was closed.
    Task<> ShowStoryScreen() override;
    Task<> CloseStoryScreen() override;
    Task<> Dispose();
    /// False while the building tutorial waits for its first tap on a mark.
    bool IsShowWithEnabledInteractable();

private:
    void ResetModel();
    Task<> SwitchToMainScreen();
    void ChangeScreensActiveState(bool active);
    void BlockStoryScreen(bool isInteractable);
    bool IsViewUp() const;

    bool _isInitialized = false;
    bool _isSubscribed = false;
    bool _leaving = false;

    Inject<Pelagrin::Core::ViewSystem::ViewModel> _viewModel;
    Inject<SignalBus> _signalBus;
    Inject<Pelagrin::Core::ViewSystem::IViewService> _viewService;
    Inject<Pelagrin::Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::StoryScreenModel> _storyScreenModel;
    Inject<Features::ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
};

}
