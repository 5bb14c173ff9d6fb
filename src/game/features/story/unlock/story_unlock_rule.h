#pragma once

#include "game/features/story/story_unlock.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IStoryConfigService;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
class IViewService;
}
namespace Pelagrin::Game::Screens {
class IStoryScreenService;
}

namespace Pelagrin::Game::Features::Story {

/// Once the story opens, the main screen shows the unlock popup once, and the story button loses its lock.
class StoryUnlockRule final : public IStoryUnlockRule {
public:
    bool CanUnlockStory() override;
    Task<> StartFlow() override;

private:
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::IStoryConfigService> _storyConfigService;
    Inject<IStoryUnlockService> _storyUnlockService;
    Inject<Screens::IStoryScreenService> _storyScreenService;
};

}
