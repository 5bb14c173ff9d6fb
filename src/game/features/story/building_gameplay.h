#pragma once

#include "game/features/story/marks/marks_controller.h"
#include "game/features/story/stage_gameplay.h"
#include "kits/building/quest_controller.h"
#include "runtime/inject.h"

namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::Services {
class IStoryProvider;
}
namespace Vantrel::TellAgain {
class IRestoreService;
}
namespace Pelagrin::Game {
class IStoryHelperService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;
class IStoryScreenFlow;
class QuestComponent;
class StoryQuestControllerProvider;

/// Plays a building stage: the quest of the scene's quest component, restored from its save, with the repair marks
/// over the scene until the quest is finished. The tutorial stage plays the same way.
class BuildingGameplay final : public IStageGameplay {
public:
    Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) override;
    void Dispose() override;

    /// The quest component of the stage among the active objects of the loaded scenes; none when there is none.
    Handle<QuestComponent> FindQuestComponent(const Core::Data::Stage& stage) const;

private:
    Ref<Vantrel::Building::IQuestController> MakeController(const QuestComponent& component,
                                                            const Core::Data::Stage& stage);
    Task<> StartQuest(Ref<Core::Data::Stage> stage, Handle<QuestComponent> component,
                      Ref<Vantrel::Building::IQuestController> controller, CancellationToken ct);
    /// Closes the story screen when a cinematic stage comes next.
    Task<> CloseBeforeCinematic(Ref<Core::Data::Stage> stage);
    void RecordQuestInPlay(const std::string& questId);

    /// Ends with the stage: when its state leaves it, or its player is disposed.
    CancellationSource _stage;

    Inject<SignalBus> _signalBus;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<IStoryViewFactory> _viewFactory;
    Inject<Vantrel::TellAgain::IRestoreService> _restoreService;
    Inject<IStoryScreenFlow> _storyScreenRule;
    Inject<IMarksController> _marksController;
    Inject<IStoryHelperService> _storyHelperService;
    Inject<StoryQuestControllerProvider> _questControllerProvider;
    Inject<Vantrel::Building::IStoryQuestProgressProvider> _storyQuestProgressProvider;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    InjectOptional<Vantrel::Building::IPurse> _purse;
};

}
