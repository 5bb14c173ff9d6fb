#pragma once

#include "core/data/roadmap.h"
#include "game/features/story/quest_controller_provider.h"
#include "game/features/story/story_services.h"
#include "kits/building/quest_controller.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IStoryProvider;
class IPersistenceService;
}
namespace Vantrel::Building {
class IStoryQuestProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

/// Makes the quest controller of a building stage, with the hook chain that every controller carries: the scene's
/// hooks first, then the roadmap's listener.
class StoryQuestControllerProvider final : public QuestControllerProvider {
public:
    /// The listener of the last controller made; before the first, a new one that nobody keeps.
    Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const override;
    /// Each controller gets a listener of its own, which the reward services of both stories join at once, so a
    /// quest that its first `BeginPlay` finishes is heard. Throws, naming the stage, when the story has no quest for
    /// it.
    Ref<Vantrel::Building::IQuestController> Create(const Core::Data::Stage& stage, Core::Data::StoryType storyType,
                                                    std::vector<Ref<Vantrel::Building::IQuestHooks>> sceneHooks,
                                                    Ref<Vantrel::Building::IPurse> purse);
    /// The controller of the stage in play.
    Ref<Vantrel::Building::IQuestController> GetInstance() const { return _instance; }

private:
    Ref<StoryRoadmapHooksController> _listener;
    Ref<Vantrel::Building::IQuestController> _instance;
    // The reward services ask this provider for the listener in turn, and only a stage needs the rest.
    InjectLazy<Core::Services::IStoryProvider> _storyProvider;
    InjectLazy<Vantrel::Building::IStoryQuestProgressProvider> _questProgressProvider;
    InjectLazy<Core::Services::IPersistenceService> _persistenceService;
    InjectLazy<IStoryRoadmapDefaultService> _defaultRoadmap;
    InjectLazy<IStoryRoadmapSpecialService> _specialRoadmap;
    InjectLazy<IStoryChapterDefaultService> _defaultChapter;
    InjectLazy<IStoryChapterSpecialService> _specialChapter;
};

}
