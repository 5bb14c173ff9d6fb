/*
 * Passes each call on to a list of hooks, in list order. The steps that take time go through
 * RunInOrder, which gets the step as a pointer to member and awaits one hook before it calls the
 * next; the other three loop over the list directly.
 */
#include "kits/building/quest_hooks.h"

namespace Vantrel::Building {

Task<> CompositeHooks::RunInOrder(Step step, std::string id, CancellationToken token) {
    // Iterates over a copy, which keeps the hooks alive and the loop valid if Hooks changes during
    // an await; a change takes effect from the next step.
    for (const Ref<IQuestHooks>& hooks : std::vector(Hooks))
        co_await (*hooks.*step)(id, token);
}

Task<> CompositeHooks::OnRepairComplete(std::string repairId, CancellationToken token) {
    return RunInOrder(&IQuestHooks::OnRepairComplete, std::move(repairId), std::move(token));
}

Task<> CompositeHooks::OnBlockStarted(std::string blockId, CancellationToken token) {
    return RunInOrder(&IQuestHooks::OnBlockStarted, std::move(blockId), std::move(token));
}

Task<> CompositeHooks::OnBlockComplete(std::string blockId, CancellationToken token) {
    return RunInOrder(&IQuestHooks::OnBlockComplete, std::move(blockId), std::move(token));
}

Task<> CompositeHooks::OnQuestStarted(std::string questId, CancellationToken token) {
    return RunInOrder(&IQuestHooks::OnQuestStarted, std::move(questId), std::move(token));
}

Task<> CompositeHooks::OnQuestComplete(std::string questId, CancellationToken token) {
    return RunInOrder(&IQuestHooks::OnQuestComplete, std::move(questId), std::move(token));
}

void CompositeHooks::OnRepairUnlocked(const std::string& repairId) {
    // There is no copy here, so a hook must not change Hooks during the call.
    for (const Ref<IQuestHooks>& hooks : Hooks)
        hooks->OnRepairUnlocked(repairId);
}

void CompositeHooks::SetRepairState(const std::string& repairId, bool complete) {
    for (const Ref<IQuestHooks>& hooks : Hooks)
        hooks->SetRepairState(repairId, complete);
}

void CompositeHooks::SetBlockState(const std::string& blockId, BlockStatus state) {
    for (const Ref<IQuestHooks>& hooks : Hooks)
        hooks->SetBlockState(blockId, state);
}

}
