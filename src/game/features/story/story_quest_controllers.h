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
namespace Pelagrin::Game::Features::Notifications {
class NotificationsSuggestion;
}
namespace Pelagrin::Game::Services {
class JourneyAnalyticService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}
namespace Vantrel::Building {
class IStoryQuestProgressProvider;
}
namespace Vantrel::TellAgain {
class IRestoreService;
}

namespace Pelagrin::Game::Features::Story {

class QuestComponent;

/// Saves the stage's scene after each step of its quest, so that a return finds it as it was left. A stage without a
/// scene name has nothing to save.
class SaveSceneHooks final : public Vantrel::Building::HooksStub {
public:
    SaveSceneHooks(Ref<Vantrel::TellAgain::IRestoreService> restoreService, std::string saveId)
        : _restoreService(std::move(restoreService)), _saveId(std::move(saveId)) {}

    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override;
    /// One frame later, when the block's first reactions have set the scene.
    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override;
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override;
    Task<> OnQuestStarted(std::string questId, CancellationToken token) override;
    Task<> OnQuestComplete(std::string questId, CancellationToken token) override;
    void OnRepairUnlocked(const std::string& repairId) override;

private:
    void Store();

    Ref<Vantrel::TellAgain::IRestoreService> _restoreService;
    std::string _saveId;
};

/// Suggests allowing notifications once a repair is complete.
class NotificationHook final : public Vantrel::Building::HooksStub {
public:
    explicit NotificationHook(Ref<Notifications::NotificationsSuggestion> suggestion)
        : _suggestion(std::move(suggestion)) {}

    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override;

private:
    Ref<Notifications::NotificationsSuggestion> _suggestion;
};

class StoryQuestControllerProvider final : public QuestControllerProvider {
public:
    Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const override;
    Ref<Vantrel::Building::IQuestController> Create(QuestSceneParts scene, const Core::Data::Stage& stage,
                                                    Ref<ProxyQuestHooks> analytics) override;
    void SetInstance(Ref<Vantrel::Building::IQuestController> controller) override;
    using QuestControllerProvider::GetInstance;
    Ref<Vantrel::Building::IQuestController> GetInstance(Ref<Core::Data::Stage> focus) override;

    /// The same chain around the given scene hooks, for the quest of the stage's id, paid from `purse`.
    Ref<Vantrel::Building::IQuestController> Create(const Core::Data::Stage& stage, Core::Data::StoryType storyType,
                                                    std::vector<Ref<Vantrel::Building::IQuestHooks>> sceneHooks,
                                                    Ref<Vantrel::Building::IPurse> purse);

private:
    Ref<Vantrel::Building::IQuestController> Build(const Core::Data::QuestData& data, const Core::Data::Stage& stage,
                                                   std::vector<Ref<Vantrel::Building::IQuestHooks>> sceneHooks,
                                                   Ref<Vantrel::Building::IPurse> purse,
                                                   Ref<ProxyQuestHooks> analytics);
    /// The reward services of both stories join the new listener now, before the quest's first step can be heard.
    void JoinRewardServices();
    /// Finds the stage's quest in its scene, which it loads when another scene is active, and makes its controller
    /// once loaded.
    Task<> InitializeQuestComponent(Ref<Core::Data::Stage> stage);
    /// The active scene's quest component of the stage: the last one, or the first.
    Handle<QuestComponent> FindQuestComponent(const Core::Data::Stage& stage, bool last) const;
    Ref<Vantrel::Building::IQuestController> CreateFrom(const QuestComponent& component,
                                                        const Core::Data::Stage& stage);

    Ref<StoryRoadmapHooksController> _listener;
    Ref<Vantrel::Building::IQuestController> _instance;
    Handle<QuestComponent> _questComponent;
    Inject<Container> _container;
    InjectLazy<AnalyticsHooksProvider> _analyticsHooksProvider;
    // The reward services ask this provider for the listener in turn, and only a stage needs the rest.
    InjectLazy<Core::Services::IStoryProvider> _storyProvider;
    InjectLazy<Vantrel::Building::IStoryQuestProgressProvider> _questProgressProvider;
    InjectLazy<Core::Services::IPersistenceService> _persistenceService;
    InjectOptional<Vantrel::TellAgain::IRestoreService> _restoreService;
    InjectOptional<Vantrel::Building::IPurse> _purse;
    InjectOptional<Notifications::NotificationsSuggestion> _notificationSuggestion;
    InjectLazy<IStoryRoadmapDefaultService> _defaultRoadmap;
    InjectLazy<IStoryRoadmapSpecialService> _specialRoadmap;
    InjectLazy<IStoryChapterDefaultService> _defaultChapter;
    InjectLazy<IStoryChapterSpecialService> _specialChapter;
    InjectLazy<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    InjectOptional<Services::JourneyAnalyticService> _journeyAnalyticService;
};

}
