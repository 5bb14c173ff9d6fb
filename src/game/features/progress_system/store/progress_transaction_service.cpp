/*
 * Holds one pending value for each record type, so a later change of the same type takes the
 * earlier one's place. Fetching copies the log and leaves it as it is.
 */
#include "game/features/progress_system/store/progress_transaction_service.h"

namespace Pelagrin::Game::Features::ProgressSystem {

void ProgressTransactionService::AddTransaction(ProgressTransaction progressTransaction) {
    PutBack(std::move(progressTransaction));
    OnAdded.Invoke();
}

void ProgressTransactionService::PutBack(ProgressTransaction progressTransaction) {
    _changes.Set(progressTransaction.ProgressType, std::move(progressTransaction.Value));
}

std::vector<ProgressTransaction> ProgressTransactionService::FetchTransactions() const {
    std::vector<ProgressTransaction> transactions;
    for (const auto& [type, value] : _changes)
        transactions.push_back({type, value});
    return transactions;
}

}
