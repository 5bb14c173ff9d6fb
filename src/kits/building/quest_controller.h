#pragma once

#include "kits/building/quest.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Services {
class IPersistenceService;
}

namespace Vantrel::Building {

class IQuestHooks;
class IStoryQuestProgressProvider;

/// What repairs are paid from.
class IPurse : public virtual Object {
public:
    virtual int AvailableCurrency() const = 0;
    virtual void SpendCurrency(int amount) = 0;
};

struct RepairInfo {
    std::string id;
    int price = 0;
    /// The repair's place in its chain, from 0.
    int chainIndex = 0;
    int chainLength = 0;
};

class IQuestController : public virtual Object {
public:
    /// Called with the quest's id, after its hooks.
    Callback<std::string> QuestStarted;
    Callback<std::string> QuestFinished;
    /// Called with the block's id before its hooks, and with a source that is set when they have finished.
    Callback<std::string, CompletionSource<>> BlockStarted;
    Callback<std::string, CompletionSource<>> BlockFinished;

    Event<> OnAnimationsStarted;
    /// Also after a failure or a cancellation.
    Event<> OnAnimationsEnded;
    Event<> OnTodoListChanged;

    /// The repairs on offer. Those that appear for the first time are unlocked, and that is saved.
    virtual std::vector<std::string> GetTodoList() = 0;
    virtual std::vector<std::string> GetCompleteRepairs() const = 0;
    virtual int GetRepairsCount() const = 0;
    virtual int GetRepairsFinishedCount() const = 0;
    virtual RepairInfo GetRepairInfo(const std::string& id) const = 0;
    virtual bool IsFinished() const = 0;
    /// Puts the quest and the scene into their saved state, without animation.
    virtual void RestoreProgress() = 0;
    /// Does nothing when the purse is short. Purchases must not overlap.
    virtual Task<> Buy(std::string id, CancellationToken token) = 0;
    /// Plays whatever is due: the start of the quest, or repairs that were paid but never shown.
    virtual Task<> BeginPlay(CancellationToken token) = 0;
};

/// Moves one quest through its statuses, and saves after every step.
class QuestController final : public IQuestController {
public:
    struct Dependencies {
        Ref<IStoryQuestProgressProvider> QuestProgressProvider;
        Ref<IPurse> Purse;
    };

    QuestController(Dependencies dependencies, const Core::Data::QuestData& questData, Ref<IQuestHooks> hooks,
                    Ref<Core::Services::IPersistenceService> persistenceService);

    std::vector<std::string> GetTodoList() override;
    std::vector<std::string> GetCompleteRepairs() const override { return _quest.CompleteRepairs(); }
    int GetRepairsCount() const override { return Count(_quest.Repairs()); }
    int GetRepairsFinishedCount() const override { return Count(_quest.CompleteRepairs()); }
    RepairInfo GetRepairInfo(const std::string& id) const override;
    bool IsFinished() const override { return _quest.IsFinished(); }
    void RestoreProgress() override;
    Task<> Buy(std::string id, CancellationToken token) override;
    Task<> BeginPlay(CancellationToken token) override { return AutomaticEvents(std::move(token)); }

private:
    Block* GetActiveBlock();
    void CheckUnShownRepairs(const std::vector<Repair*>& repairs);
    void SaveProgress();

    Task<> AutomaticEvents(CancellationToken token);
    Task<> StartQuest(CancellationToken token);
    Task<> StartBlock(Block* block, CancellationToken token);
    Task<> FinishPaidRepairs(Block* block, CancellationToken token);
    Task<> FinishRepair(Repair* repair, CancellationToken token);
    Task<> FinishBlock(Block* block, CancellationToken token);
    Task<> FinishQuest(CancellationToken token);

    Quest _quest;
    std::optional<std::string> _lastRepairId;
    Ref<IPurse> _purse;
    Ref<IQuestHooks> _hooks;
    Ref<Core::Services::IPersistenceService> _persistenceService;
    Ref<IStoryQuestProgressProvider> _questProgressProvider;
};

}
