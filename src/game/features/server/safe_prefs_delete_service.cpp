#include "game/features/server/safe_prefs_delete_service.h"

#include "game/features/progress_system/progress_service.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/server/account.h"
#include "game/features/server/account_switch_record.h"
#include "game/features/shop/core/shop_service.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

void ServerSafePrefsDeleteService::DeleteAllPrefsWithExceptions() {
    struct Kept {
        std::string Key;
        Preferences::Type Type;
        int Int = 0;
        std::string Text;
    };
    // A wipe for the copy of the account that a switch entered: what the save lists then, and the copy of the account
    // left does not, is in no copy known, and goes with the device, owed, to the copy that takes the save's place,
    // which grants it unless it lists it.
    if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read(); record && !record->To.empty())
        _purchases->OweLacking(_purchases->Delivered(), {});
    std::vector<Kept> kept;
    std::vector<std::string> keys = NakamaLoginService::SaveKeys();
    // What the store was told is delivered but the save has not been given yet belongs to the player whatever
    // account the game goes on with, and a transaction taken stays taken.
    keys.emplace_back(Shop::PurchaseLedger::UngrantedKey);
    keys.emplace_back(Shop::PurchaseLedger::TakenKey);
    keys.emplace_back(ProgressSystem::PurchasesProgress::OwedKey);
    for (const std::string& key : keys)
        if (const auto type = Preferences::TypeOf(key))
            kept.push_back({.Key = key,
                            .Type = *type,
                            .Int = *type == Preferences::Type::Int ? Preferences::GetInt(key) : 0,
                            .Text = *type == Preferences::Type::String ? Preferences::GetString(key) : std::string()});
    Preferences::DeleteAll();
    _progressService->WipeProgress();
    // Some records save as they clear, which would make the next start no first launch.
    Preferences::DeleteAll();
    for (const Kept& entry : kept) {
        if (entry.Type == Preferences::Type::Int)
            Preferences::SetInt(entry.Key, entry.Int);
        else if (entry.Type == Preferences::Type::String)
            Preferences::SetString(entry.Key, entry.Text);
    }
    // A crash now must not lose the account.
    Preferences::Flush();
}

}
