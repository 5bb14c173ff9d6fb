#pragma once

#include "kits/building/quest_controller.h"
#include "kits/building/quest_hooks.h"
#include "kits/building/reactions.h"

namespace Pelagrin::Core::Data {
struct Stage;
}

namespace Pelagrin::Game::Features::Story {

/// The hook through which the roadmap and chapter services hear that the quest in play is complete.
class StoryRoadmapHooksController final : public Vantrel::Building::HooksStub {
public:
    Event<std::string> OnQuestCompleted;

    Task<> OnQuestComplete(std::string questId, CancellationToken) override {
        OnQuestCompleted.Invoke(questId);
        return {};
    }
};

/// Passes every step on to the hooks it is pointed at, or to none.
class ProxyQuestHooks final : public Vantrel::Building::IQuestHooks {
public:
    Ref<Vantrel::Building::IQuestHooks> Implementation;

    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override {
        return Implementation ? Implementation->OnRepairComplete(std::move(repairId), std::move(token)) : Task<>();
    }
    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override {
        return Implementation ? Implementation->OnBlockStarted(std::move(blockId), std::move(token)) : Task<>();
    }
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override {
        return Implementation ? Implementation->OnBlockComplete(std::move(blockId), std::move(token)) : Task<>();
    }
    Task<> OnQuestStarted(std::string questId, CancellationToken token) override {
        return Implementation ? Implementation->OnQuestStarted(std::move(questId), std::move(token)) : Task<>();
    }
    Task<> OnQuestComplete(std::string questId, CancellationToken token) override {
        return Implementation ? Implementation->OnQuestComplete(std::move(questId), std::move(token)) : Task<>();
    }
    void OnRepairUnlocked(const std::string& repairId) override {
        if (Implementation)
            Implementation->OnRepairUnlocked(repairId);
    }
    void SetRepairState(const std::string& repairId, bool complete) override {
        if (Implementation)
            Implementation->SetRepairState(repairId, complete);
    }
    void SetBlockState(const std::string& blockId, Vantrel::Building::BlockStatus state) override {
        if (Implementation)
            Implementation->SetBlockState(blockId, state);
    }
};

/// What a building stage's scene gives its quest: the quest's GUID in the story's mapper, and the reactions authored
/// around its steps with the animators that play them.
struct QuestSceneParts {
    std::string Guid;
    std::vector<Vantrel::Building::QuestReaction> Reactions;
    std::vector<Ref<Vantrel::Building::IReactionAnimator>> Animators;
};

/// The quest of a stage that has none, such as the coming-soon stage: no repairs, and never finished.
class EndlessQuestController final : public Vantrel::Building::IQuestController {
public:
    std::vector<std::string> GetTodoList() override { return {}; }
    std::vector<std::string> GetCompleteRepairs() const override { return {}; }
    int GetRepairsCount() const override { return 0; }
    int GetRepairsFinishedCount() const override { return 0; }
    /// Throws: there are no repairs.
    Vantrel::Building::RepairInfo GetRepairInfo(const std::string& id) const override;
    bool IsFinished() const override { return false; }
    void RestoreProgress() override {}
    /// Throws: there is nothing to buy.
    Task<> Buy(std::string id, CancellationToken token) override;
    Task<> BeginPlay(CancellationToken) override { return {}; }
};

/// Makes the quest controllers of the building stages, each with the hook chain that every controller carries:
/// the scene's reactions, the scene's save, the roadmap's listener, the notification suggestion, the energy offer and
/// the analytics. It keeps the controller of the stage in play for the marks.
class QuestControllerProvider : public virtual Object {
public:
    /// The listener of the last controller made; before the first, a new one that nobody keeps.
    virtual Ref<StoryRoadmapHooksController> GetStoryRoadmapHooksController() const = 0;
    /// Also makes it the current controller. Throws, naming the GUID, when the story's mapper has no quest for it.
    virtual Ref<Vantrel::Building::IQuestController> Create(QuestSceneParts scene, const Core::Data::Stage& stage,
                                                            Ref<ProxyQuestHooks> analytics) = 0;
    /// None is passed over.
    virtual void SetInstance(Ref<Vantrel::Building::IQuestController> controller) = 0;
    /// The controller of the stage in play. Before the first stage it answers none, and begins to find the quest of
    /// the focus stage (the active stage when none is given) in that stage's scene, loading the scene when another is
    /// active; once found, the quest's controller is the current one.
    virtual Ref<Vantrel::Building::IQuestController> GetInstance(Ref<Core::Data::Stage> focus) = 0;
    Ref<Vantrel::Building::IQuestController> GetInstance() { return GetInstance(nullptr); }
};

/// The one analytics proxy that every quest controller's chain holds; each new controller points it at its own hooks.
class AnalyticsHooksProvider final : public Object {
public:
    Ref<ProxyQuestHooks> GetAnalyticHooks();

private:
    Ref<ProxyQuestHooks> _instance;
};

}
