/*
 * Moves one quest from its first block to its end, guided by the statuses held in _quest. Buy
 * marks a repair as paid and hands over to AutomaticEvents, which works out what is due from those
 * statuses, so it can also pick up a run that broke off. Steps await their hooks and then store
 * the quest through SaveProgress. RestoreProgress has to run before play resumes, because the
 * constructor doesn't apply the saved statuses.
 */
#include "kits/building/quest_controller.h"

#include "core/services/persistence_service.h"
#include "kits/building/quest_hooks.h"
#include "kits/building/quest_progress.h"
#include "runtime/loop.h"

namespace Vantrel::Building {

namespace {

BlockStatus Cast(Block::Status status) {
    switch (status) {
    case Block::Status::Clear:
        return BlockStatus::NotStarted;
    case Block::Status::Started:
        return BlockStatus::Started;
    case Block::Status::Finished:
        return BlockStatus::Finished;
    }
    throw std::out_of_range("status");
}

// Also true for a block without chains, which therefore finishes right after it has started.
bool CanFinishBlock(const Block& block) {
    return std::ranges::all_of(block.Chains, &RepairChain::IsComplete);
}

}

QuestController::QuestController(Dependencies dependencies, const Core::Data::QuestData& questData,
                                 Ref<IQuestHooks> hooks, Ref<Core::Services::IPersistenceService> persistenceService)
    : _quest(questData), _purse(std::move(dependencies.Purse)), _hooks(std::move(hooks)),
      _persistenceService(std::move(persistenceService)),
      _questProgressProvider(std::move(dependencies.QuestProgressProvider)) {
    if (!_hooks)
        _hooks = New<HooksStub>();
    // Makes this quest the story's current one.
    _questProgressProvider->LoadProgress(_quest.ID);
}

// The first unfinished block in sequence order, or null once all are finished. A block becomes
// active simply because those before it are finished.
Block* QuestController::GetActiveBlock() {
    const auto found = std::ranges::find_if_not(_quest.BlockSequence(), &Block::IsFinished);
    return found == _quest.BlockSequence().end() ? nullptr : &*found;
}

RepairInfo QuestController::GetRepairInfo(const std::string& id) const {
    const Repair& repair = *_quest.Repairs().at(id);
    return {repair.ID, repair.price, repair.chain->IndexOf(repair), repair.chain->Length()};
}

std::vector<std::string> QuestController::GetTodoList() {
    Block* block = GetActiveBlock();
    if (!block || block->ID.empty())
        return {};
    std::vector<Repair*> heads;
    for (RepairChain& chain : block->Chains) {
        if (Repair* repair = chain.GetFirstUnpaid())
            heads.push_back(repair);
    }
    CheckUnShownRepairs(heads);

    std::vector<std::string> ids;
    for (const Repair* repair : heads) {
        // With a limit of 2 and heads a, b and c, the list is a, b: at c the count is 2, and 2 < 2
        // fails.
        if (block->TodoListSize == 0 || Count(ids) < block->TodoListSize)
            ids.push_back(repair->ID);
    }
    return ids;
}

void QuestController::CheckUnShownRepairs(const std::vector<Repair*>& repairs) {
    bool unlockedAny = false;
    for (Repair* repair : repairs) {
        if (std::exchange(repair->hasBeenShowBefore, true))
            continue;
        unlockedAny = true;
        _hooks->OnRepairUnlocked(repair->ID);
        SaveProgress();
    }
    if (unlockedAny)
        _persistenceService->SaveProgress(Core::Services::SaveScope::Changes);
}

void QuestController::SaveProgress() {
    const Ref<Progress> progress = Make<Progress>();
    progress->id = _quest.ID;
    progress->status = _quest.status;
    progress->LastRepairID = _lastRepairId;
    for (const auto& [id, repair] : _quest.Repairs())
        progress->repairs.push_back({id, repair->status, repair->hasBeenShowBefore});
    for (const auto& [id, block] : _quest.Blocks()) {
        // Blocks that haven't started are left out; on restore they keep the status they had.
        if (block->IsStarted())
            progress->blocks.push_back({id, block->status});
    }
    _questProgressProvider->SaveProgress(progress, true);
}

void QuestController::RestoreProgress() {
    if (const Ref<Progress> progress = _questProgressProvider->LoadProgress(_quest.ID)) {
        _lastRepairId = progress->LastRepairID;
        _quest.status = progress->status;
        for (const Progress::Repair& repair : progress->repairs) {
            _quest.SetRepairStatus(repair.id, repair.status);
            _quest.SetHasBeenShowBefore(repair.id, repair.hasBeenShowBefore);
        }
        for (const Progress::Block& block : progress->blocks)
            _quest.SetBlockStatus(block.id, block.status);
    }

    // Repairs may touch the same objects: the open ones are undone from the last, then the complete ones are redone.
    const std::vector<Repair*> repairs = _quest.Repairs().Values();
    for (auto repair = repairs.rbegin(); repair != repairs.rend(); ++repair) {
        // A paid repair counts as open here, as its completion is still to be played. With a
        // complete, b paid and c incomplete, the calls are c false, b false, a true.
        if (!(*repair)->IsComplete())
            _hooks->SetRepairState((*repair)->ID, false);
    }
    for (const std::string& id : _quest.CompleteRepairs())
        _hooks->SetRepairState(id, true);
    for (const Block& block : _quest.BlockSequence())
        _hooks->SetBlockState(block.ID, Cast(block.status));
}

Task<> QuestController::Buy(std::string id, CancellationToken token) {
    Repair& repair = *_quest.Repairs().at(id);
    if (repair.IsComplete())
        co_return;
    if (!repair.IsPaid()) {
        if (_purse->AvailableCurrency() < repair.price)
            co_return;
        // In one frame, so the payment and the paid repair are stored together.
        _purse->SpendCurrency(repair.price);
        repair.status = Repair::Status::Paid;
        _lastRepairId = id;
        SaveProgress();
    }
    co_await AutomaticEvents(token);
    SaveProgress();
    OnTodoListChanged.Invoke();
}

Task<> QuestController::AutomaticEvents(CancellationToken token) {
    OnAnimationsStarted.Invoke();
    // Runs when the coroutine ends by any path, including the early return in the loop.
    const Finally announceEnd([this] { OnAnimationsEnded.Invoke(); });
    co_await NextFrame(token);

    if (!_quest.IsStarted())
        co_await StartQuest(token);
    // Each pass handles one block. After the last repair of a block is paid, the pass completes
    // that repair and finishes the block; the next pass starts the following block and returns if
    // its repairs are still open.
    while (Block* block = GetActiveBlock()) {
        if (!block->IsStarted())
            co_await StartBlock(block, token);
        co_await FinishPaidRepairs(block, token);
        if (!CanFinishBlock(*block))
            co_return;
        if (!block->IsFinished())
            co_await FinishBlock(block, token);
    }
    if (!_quest.IsFinished())
        co_await FinishQuest(token);
}

Task<> QuestController::StartQuest(CancellationToken token) {
    co_await _hooks->OnQuestStarted(_quest.ID, token);
    QuestStarted(_quest.ID);
    _quest.status = Quest::Status::Started;
    if (!token.IsCancelled())
        SaveProgress();
}

Task<> QuestController::StartBlock(Block* block, CancellationToken token) {
    const CompletionSource<> hooksDone;
    // Listeners get the source before the hook runs, so they can wait on it for the hook's end.
    BlockStarted(block->ID, hooksDone);
    co_await _hooks->OnBlockStarted(block->ID, token);
    hooksDone.TrySet();
    block->status = Block::Status::Started;
    SaveProgress();
}

// References into the chains are held across awaits, so no repair may be added or removed
// meanwhile. Each status is read when the loop reaches it.
Task<> QuestController::FinishPaidRepairs(Block* block, CancellationToken token) {
    for (RepairChain& chain : block->Chains) {
        for (Repair& repair : chain.Repairs) {
            if (repair.status == Repair::Status::Paid)
                co_await FinishRepair(&repair, token);
        }
    }
}

Task<> QuestController::FinishRepair(Repair* repair, CancellationToken token) {
    // Set before the hook, unlike the block and quest statuses, so the repair already counts as
    // complete while its hook runs; the save for this step comes after.
    repair->status = Repair::Status::Complete;
    co_await _hooks->OnRepairComplete(repair->ID, token);
    SaveProgress();
}

Task<> QuestController::FinishBlock(Block* block, CancellationToken token) {
    const CompletionSource<> hooksDone;
    BlockFinished(block->ID, hooksDone);
    co_await _hooks->OnBlockComplete(block->ID, token);
    hooksDone.TrySet();
    // Until this line GetActiveBlock still returns this block; the loop in AutomaticEvents relies
    // on the change to move on.
    block->status = Block::Status::Finished;
    SaveProgress();
}

// Reached once no unfinished block is left, so a quest without blocks gets here straight after its
// start.
Task<> QuestController::FinishQuest(CancellationToken token) {
    co_await _hooks->OnQuestComplete(_quest.ID, token);
    QuestFinished(_quest.ID);
    _quest.status = Quest::Status::Finished;
    if (!token.IsCancelled())
        SaveProgress();
}

}
