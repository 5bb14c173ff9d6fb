/*
 * Declares the service that tells whether a story's button shows its dot and what its cheapest
 * open repair costs. GetNotificationShow builds on CheapestRepairOnOffer, and both read the
 * injected progress and configuration anew on each call, so no answer is kept that could go stale.
 */
#pragma once

#include "game/screens/story/story_screen.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IStoryProvider;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyProgress;
class ITicketsProgress;
class IStoryDefaultRoadmapProgress;
class IStorySpecialRoadmapProgress;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
class IStorySpecialQuestProgress;
}

namespace Pelagrin::Game::Screens {

class StoryScreenService final : public IStoryScreenService {
public:
    bool GetNotificationShow(Pelagrin::Core::Data::StoryType storyType) override;
    std::optional<int> CheapestRepairOnOffer(Pelagrin::Core::Data::StoryType storyType) override;

private:
    Inject<Pelagrin::Core::Services::IStoryProvider> _storyProvider;
    Inject<Features::ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<Features::ProgressSystem::ITicketsProgress> _ticketsProgress;
    /* The default and special variants come in pairs. The story type has to pick the same side for
       quest saves and roadmap, or a stage of one story would be looked up in the progress of the
       other. */
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _storyDefaultQuestProgress;
    Inject<Vantrel::Building::IStorySpecialQuestProgress> _storySpecialQuestProgress;
    Inject<Features::ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
    Inject<Features::ProgressSystem::IStorySpecialRoadmapProgress> _storySpecialRoadmapProgress;
};

}
