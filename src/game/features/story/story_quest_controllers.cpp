#include "game/features/story/story_quest_controllers.h"

#include "core/data/quest_data.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "kits/building/quest_progress.h"

namespace Pelagrin::Game::Features::Story {

using namespace Vantrel::Building;

Ref<StoryRoadmapHooksController> StoryQuestControllerProvider::GetStoryRoadmapHooksController() const {
    return _listener ? _listener : New<StoryRoadmapHooksController>();
}

Ref<IQuestController> StoryQuestControllerProvider::Create(const Core::Data::Stage& stage,
                                                           Core::Data::StoryType storyType,
                                                           std::vector<Ref<IQuestHooks>> sceneHooks,
                                                           Ref<IPurse> purse) {
    const Ref<Core::Data::MapperData> mapper = _storyProvider->MapperData(storyType);
    const Ref<Core::Data::QuestData> data = mapper ? mapper->GetQuestDataByID(stage.Id) : nullptr;
    if (!data)
        throw std::runtime_error("The story has no quest for the stage \"" + stage.Id + "\"");

    _listener = New<StoryRoadmapHooksController>();
    // Reading the flags makes the services listen to the new listener.
    _defaultRoadmap->IsRewardScheduled();
    _specialRoadmap->IsRewardScheduled();
    _defaultChapter->IsRewardScheduled();
    _specialChapter->IsRewardScheduled();

    sceneHooks.push_back(_listener);
    _instance = New<QuestController>(QuestController::Dependencies{_questProgressProvider.Get(), std::move(purse)},
                                     *data, New<CompositeHooks>(std::move(sceneHooks)), _persistenceService.Get());
    return _instance;
}

}
