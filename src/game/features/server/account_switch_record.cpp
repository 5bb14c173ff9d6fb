/*
 * Keeps one switch between accounts in a single preference, so that a later start can tell how far
 * it got. `Begin` writes the record, `LeftWithThePurchases` and `Entered` read it, change it and
 * write it back, and `SettledOn` or `Clear` removes it. Nothing is held in memory, and without a
 * stored record the steps after `Begin` change nothing.
 */
#include "game/features/server/account_switch_record.h"

#include "core/logging/log.h"
#include "game/features/progress_system/store/saved_value.h"
#include "game/features/server/cloud_save.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

namespace SavedValue = ProgressSystem::SavedValue;

std::optional<AccountSwitchRecord> AccountSwitchRecord::Read() {
    return SavedValue::Read<AccountSwitchRecord>(KEY);
}

// The whole record is written anew, so `To` and `LeftWith` of an earlier switch do not carry over.
void AccountSwitchRecord::Begin(std::string from, std::string keys, bool takesTheAccountsCopy) {
    SavedValue::Write(KEY, AccountSwitchRecord{.From = std::move(from),
                                               .Keys = std::move(keys),
                                               .TakesTheAccountsCopy = takesTheAccountsCopy});
}

void AccountSwitchRecord::LeftWithThePurchases(std::vector<std::string> transactions) {
    if (std::optional<AccountSwitchRecord> record = Read()) {
        record->LeftWith = std::move(transactions);
        SavedValue::Write(KEY, *record);
    }
}

std::optional<AccountSwitchRecord> AccountSwitchRecord::Entered(const std::string& userId) {
    std::optional<AccountSwitchRecord> record = Read();
    // With `From` "a" and `To` empty, "a" is ignored and "b" is entered; a second "b" gives none,
    // so the version keys below are not deleted again once "b" may have stored its own.
    if (!record || userId.empty() || userId == record->From || userId == record->To)
        return std::nullopt;
    // A device without an account gets one by device before the step goes on: that is the account it leaves.
    if (record->From.empty()) {
        record->From = userId;
        SavedValue::Write(KEY, *record);
        return std::nullopt;
    }
    Log::Server::Info("[AccountSwitchRecord] The switch from {0} enters {1}", record->From, userId);
    record->To = userId;
    SavedValue::Write(KEY, *record);
    // The version of the copy on the account left means nothing on this one.
    Preferences::DeleteKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    Preferences::DeleteKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY);
    return record;
}

void AccountSwitchRecord::Clear() {
    Preferences::DeleteKey(KEY);
}

void AccountSwitchRecord::SettledOn(const std::string& userId) {
    const std::optional<AccountSwitchRecord> record = Read();
    // Until `Entered` has filled `To`, it is empty and matches no account, so an upload by the
    // account being left does not end the switch.
    if (!record || userId.empty() || record->To != userId)
        return;
    Log::Server::Info("[AccountSwitchRecord] The game plays as {0} with its copy: the switch is over", userId);
    Clear();
}

}
