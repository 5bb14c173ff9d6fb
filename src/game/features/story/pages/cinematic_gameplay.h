#pragma once

#include "game/features/story/stage_gameplay.h"
#include "kits/storyteller/pages/story_gameplay.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class INorvaConfigService;
}
namespace Pelagrin::Game::Services {
class JourneyAnalyticService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}
namespace Vantrel::TellAgain {
class IRestoreService;
}

namespace Pelagrin::Game {
class IStoryHelperService;
}

namespace Pelagrin::Game::Features::Story {

class StoryComponent;
class StoryControlPanelRule;

/// Plays a cinematic stage: the story of the stage's `StoryComponent`, raced against the control panel's skip when
/// the stage may be skipped, and then stores the scene.
class CinematicGameplay final : public IStageGameplay {
public:
    Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) override;
    void Dispose() override {}

    /// The first root of the scene whose own `StoryComponent` belongs to the stage.
    static Handle<StoryComponent> FindStoryComponent(const std::string& stageId);

private:
    bool CanSkip(const Core::Data::Stage& stage) const;
    void FollowPage(Vantrel::Storyteller::PageData& page);

    Inject<Vantrel::Storyteller::IStoryGameplay> _gameplay;
    InjectOptional<Vantrel::TellAgain::IRestoreService> _restoreService;
    InjectOptional<Core::Services::INorvaConfigService> _norvaConfigService;
    InjectOptional<StoryControlPanelRule> _controlPanelRule;
    InjectOptional<IStoryHelperService> _storyHelperService;
    InjectOptional<Services::JourneyAnalyticService> _journeyAnalyticService;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

}
