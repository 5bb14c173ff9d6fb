#pragma once

#include "core/services/persistent.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct ProgressTransaction {
    Core::Data::ProgressType ProgressType{};
    Core::Services::ProgressValue Value;
};

/// The change log: the newest data of each record that has changed since the last upload. It is never saved.
class ProgressTransactionService final : public virtual Object {
public:
    using Changes = OrderedMap<Core::Data::ProgressType, Core::Services::ProgressValue>;

    /// A record changed.
    Event<> OnAdded;

    void AddTransaction(ProgressTransaction progressTransaction);
    /// What an upload that did not land carried goes back, without a word: it is no new change.
    void PutBack(ProgressTransaction progressTransaction);
    std::vector<ProgressTransaction> FetchTransactions() const;
    /// As JSON, this is the upload: an object with a member for each type, by its name.
    Changes ComposeTransactions() const { return _changes; }
    void ClearTransactions() { _changes.clear(); }

private:
    Changes _changes;
};

}
