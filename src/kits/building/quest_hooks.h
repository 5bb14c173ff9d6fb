#pragma once

#include "runtime/enums.h"
#include "runtime/task.h"

namespace Vantrel::Building {

ENUM(BlockStatus, NotStarted = 0, Started = 1, Finished = 2);

/// Hears each step of a quest. The controller awaits a step's hook before it saves the step.
class IQuestHooks : public virtual Object {
public:
    virtual Task<> OnRepairComplete(std::string repairId, CancellationToken token) = 0;
    virtual Task<> OnBlockStarted(std::string blockId, CancellationToken token) = 0;
    virtual Task<> OnBlockComplete(std::string blockId, CancellationToken token) = 0;
    virtual Task<> OnQuestStarted(std::string questId, CancellationToken token) = 0;
    virtual Task<> OnQuestComplete(std::string questId, CancellationToken token) = 0;
    /// The repair is offered for the first time.
    virtual void OnRepairUnlocked(const std::string& repairId) = 0;
    /// These two put the scene into its saved state, without animation.
    virtual void SetRepairState(const std::string& repairId, bool complete) = 0;
    virtual void SetBlockState(const std::string& blockId, BlockStatus state) = 0;
};

/// Does nothing: the base for hooks that hear only some of the steps.
class HooksStub : public IQuestHooks {
public:
    Task<> OnRepairComplete(std::string, CancellationToken) override { return {}; }
    Task<> OnBlockStarted(std::string, CancellationToken) override { return {}; }
    Task<> OnBlockComplete(std::string, CancellationToken) override { return {}; }
    Task<> OnQuestStarted(std::string, CancellationToken) override { return {}; }
    Task<> OnQuestComplete(std::string, CancellationToken) override { return {}; }
    void OnRepairUnlocked(const std::string&) override {}
    void SetRepairState(const std::string&, bool) override {}
    void SetBlockState(const std::string&, BlockStatus) override {}
};

/// Runs its hooks one after another. One that fails keeps the step from those after it.
class CompositeHooks final : public IQuestHooks {
public:
    std::vector<Ref<IQuestHooks>> Hooks;

    explicit CompositeHooks(std::vector<Ref<IQuestHooks>> hooks) : Hooks(std::move(hooks)) {}

    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override;
    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override;
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override;
    Task<> OnQuestStarted(std::string questId, CancellationToken token) override;
    Task<> OnQuestComplete(std::string questId, CancellationToken token) override;
    void OnRepairUnlocked(const std::string& repairId) override;
    void SetRepairState(const std::string& repairId, bool complete) override;
    void SetBlockState(const std::string& blockId, BlockStatus state) override;

private:
    using Step = Task<> (IQuestHooks::*)(std::string, CancellationToken);

    Task<> RunInOrder(Step step, std::string id, CancellationToken token);
};

}
