#include "game/features/server/cloud_save.h"
#include "game/features/server/account_switch_record.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/safe_prefs_delete_service.h"

#include "core/logging/log.h"
#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/store/progress_mappers.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/progress_system/store/saved_value.h"
#include "platform/device.h"
#include "platform/platform_installer.h"
#include "runtime/preferences.h"

#include "game/installers/installer_registry.h"
#include <charconv>

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Data::ProgressType;
using Core::Services::SaveOutcome;
using ProgressSystem::ProgressTransaction;

namespace {

std::optional<ProgressType> ProgressTypeOf(std::string_view name) {
    if (auto type = ParseEnum<ProgressType>(name); type && ToString(*type) == name)
        return type;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size())
        for (const ProgressType type : EnumValues<ProgressType>())
            if (static_cast<int>(type) == number)
                return type;
    return std::nullopt;
}

/// What a purchase's grant changes, and the record of the purchases granted: they go up together, so that a copy that
/// the server lays member by member over another never lists a purchase that its coins lack, nor holds coins of a
/// purchase that it does not list.
constexpr std::array GrantedTogether{ProgressType::Purchases, ProgressType::Coins, ProgressType::Booster,
                                     ProgressType::NoAds, ProgressType::Health};

bool CarriesGrants(const ProgressSystem::ProgressTransactionService::Changes& changes) {
    return std::ranges::any_of(GrantedTogether, [&](ProgressType type) { return changes.Contains(type); });
}

void CarryGrantsTogether(ProgressSystem::ProgressTransactionService::Changes& changes,
                         const ProgressSystem::PlayerProgressModel& model) {
    if (!CarriesGrants(changes))
        return;
    for (const ProgressType type : GrantedTogether)
        if (const ProgressSystem::ProgressField* field = ProgressSystem::FindProgressField(type);
            field && !changes.Contains(type))
            changes.emplace(type, field->Get(model));
}

/// The purchases that an account's copy is known to list.
struct ListedPurchases {
    std::string UserId;
    std::vector<std::string> Transactions;
    FIELDS(UserId, Transactions);
};

void RememberListed(const std::string& userId, const std::vector<ProgressSystem::DeliveredPurchase>& delivered) {
    ListedPurchases listed{.UserId = userId};
    for (const ProgressSystem::DeliveredPurchase& purchase : delivered)
        if (!purchase.TransactionId.empty())
            listed.Transactions.push_back(purchase.TransactionId);
    ProgressSystem::SavedValue::Write(ServerPersistenceService::PURCHASES_LISTED_KEY, listed);
}

/// What the save owes is, for the copy, granted already: an upload that carries the purchases lists those it owes
/// beside them, with their coins, so that a copy that it goes over never drops one that it listed, whichever device
/// then grants it, and wherever that device goes after. The grant on this device adds them to the save later.
void ListTheOwed(Json& value, const std::vector<ProgressSystem::DeliveredPurchase>& owed) {
    Json* purchases = value.Find(ToString(ProgressType::Purchases));
    if (!purchases || !purchases->IsObject() || owed.empty())
        return;
    ProgressSystem::PurchasesModel listed = FromJson<ProgressSystem::PurchasesModel>(*purchases);
    int coins = 0;
    for (const ProgressSystem::DeliveredPurchase& purchase : owed) {
        if (purchase.TransactionId.empty() ||
            std::ranges::find(listed.Delivered, purchase.TransactionId,
                              &ProgressSystem::DeliveredPurchase::TransactionId) != listed.Delivered.end())
            continue;
        listed.Delivered.push_back(purchase);
        coins += std::max(purchase.Coins, 0);
    }
    *purchases = ToJson(listed);
    if (Json* held = value.Find(ToString(ProgressType::Coins)); held && held->IsInteger() && coins > 0)
        *held = Json(static_cast<int64_t>(std::min<int64_t>(held->AsInt64() + coins, std::numeric_limits<int>::max())));
}

bool PurchasesKnownAt(const std::string& version) {
    return Preferences::HasKey(ServerPersistenceService::PURCHASES_KNOWN_KEY) &&
           Preferences::GetString(ServerPersistenceService::PURCHASES_KNOWN_KEY) == version;
}

}

// The upload and the load.

bool ServerPersistenceService::UploadsHeld() {
    return Preferences::GetInt(UPLOADS_HELD_KEY) == 1;
}

bool ServerPersistenceService::MayHoldOwnUpload(const std::string& serverVersion) {
    return Preferences::HasKey(UNANSWERED_UPLOAD_KEY) && Preferences::HasKey(STORAGE_OBJECT_VERSION_KEY) &&
           Preferences::GetString(UNANSWERED_UPLOAD_KEY) == Preferences::GetString(STORAGE_OBJECT_VERSION_KEY) &&
           serverVersion != Preferences::GetString(STORAGE_OBJECT_VERSION_KEY);
}

std::vector<std::string> ServerPersistenceService::ListedBy(const std::string& userId) {
    std::optional<ListedPurchases> listed = ProgressSystem::SavedValue::Read<ListedPurchases>(PURCHASES_LISTED_KEY);
    if (!listed || userId.empty() || listed->UserId != userId)
        return {};
    return std::move(listed->Transactions);
}

void ServerPersistenceService::SetUploadsHeld(bool held) {
    if (held)
        Preferences::SetInt(UPLOADS_HELD_KEY, 1);
    else
        Preferences::DeleteKey(UPLOADS_HELD_KEY);
}

Task<SaveOutcome> ServerPersistenceService::SaveProgress(Core::Services::SaveScope scope) {
    if (!NakamaService::IsReachable())
        co_return SaveOutcome::NotSent;
    const Core::Solo::SoloControl turn = co_await _uploadSoloThread->ScheduleSolo();
    const bool isAuthorized = co_await ConnectionModel::IsLoggedIn();
    Log::Server::Info("[ServerPersistenceService] IsAuthorized: {0}", isAuthorized);
    if (!isAuthorized)
        co_return SaveOutcome::NotSent;
    if (UploadsHeld()) {
        Log::Server::Info("[ServerPersistenceService] Uploads wait until the server's copy is settled");
        co_return SaveOutcome::NotSent;
    }
    const bool hasVersion = Preferences::HasKey(STORAGE_OBJECT_VERSION_KEY);
    const std::string stored = Preferences::GetString(STORAGE_OBJECT_VERSION_KEY);
    // Without a version of its own, the device may only create the server's copy, never replace one.
    const std::string version = scope == Core::Services::SaveScope::AllOverServer ? std::string()
                                : hasVersion                                      ? stored
                                                                                  : std::string("*");
    // A save that replaces the copy's purchases, whole or with what changed, owes what the copy holds and it lacks,
    // unless the copy is one whose purchases the save holds.
    // A copy that could not be read may list purchases that the save lacks: nothing goes over it until it is read.
    // A whole save waits whole in the change log, so that the next upload reads the copy again and carries it all.
    if ((scope != Core::Services::SaveScope::Changes ||
         (hasVersion && !PurchasesKnownAt(stored) &&
          CarriesGrants(_progressTransactionService->ComposeTransactions()))) &&
        !co_await OweWhatTheCopyHolds(version)) {
        Log::Server::Warn("[ServerPersistenceService] The server's copy could not be read for the purchases it lists: "
                          "nothing goes over it now, and the next upload tries again");
        if (scope != Core::Services::SaveScope::Changes)
            _progressService->CollectAllSaveData();
        co_return SaveOutcome::NotSent;
    }
    // The first copy on the server must be whole: later saves carry only what changed.
    if (scope != Core::Services::SaveScope::Changes || !hasVersion)
        _progressService->CollectAllSaveData();
    auto changes = _progressTransactionService->ComposeTransactions();
    if (changes.empty())
        co_return SaveOutcome::Saved;
    CarryGrantsTogether(changes, *_progressService->GetProgress());
    const bool carriesPurchases = changes.Contains(ProgressType::Purchases);
    Json value = Json::Object();
    for (const auto& [type, data] : changes)
        value.Set(ToString(type), data.ToJson());
    if (carriesPurchases)
        ListTheOwed(value, _purchases->Owed());
    _progressTransactionService->ClearTransactions();

    const std::string userId = ConnectionModel::UserId();
    Log::Server::Info("Version: Version before send: {0}", stored);
    // An earlier upload over the same version whose answer never came stays possible whatever this one's answer.
    const bool unansweredBefore =
        Preferences::HasKey(UNANSWERED_UPLOAD_KEY) && Preferences::GetString(UNANSWERED_UPLOAD_KEY) == stored;
    if (hasVersion)
        Preferences::SetString(UNANSWERED_UPLOAD_KEY, stored);
    const ServerAnswer<std::string> answer =
        co_await _nakamaService->UploadStorageObject({.Collection = StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                                      .Key = StorageKeyConsts::KEY_PROGRESS_NAME,
                                                      .Value = value.Dump(),
                                                      .Version = version,
                                                      .PermissionRead = ReadPermission::OwnerRead,
                                                      .PermissionWrite = WritePermission::OwnerWrite});
    const std::optional<std::string>& newVersion = answer.Value;
    // A refusal is an answer: the server's copy is not this upload.
    const bool mayHaveLanded = answer.MayHaveActed() || answer.Reply == ServerReply::Unreadable;
    if (!newVersion && !mayHaveLanded && hasVersion && !unansweredBefore &&
        Preferences::GetString(UNANSWERED_UPLOAD_KEY) == stored)
        Preferences::DeleteKey(UNANSWERED_UPLOAD_KEY);
    if (!newVersion) {
        // What did not reach the server goes back into the log, unless the record has changed again meanwhile.
        const auto now = _progressTransactionService->ComposeTransactions();
        for (const auto& [type, data] : changes)
            if (!now.Contains(type))
                _progressTransactionService->PutBack({.ProgressType = type, .Value = data});
        // The server holds another copy than the one this device last saw: whoever waits on the upload may compare
        // the two.
        if (answer.IsRefusedAs(StatusCode::InvalidArgument) && hasVersion &&
            scope != Core::Services::SaveScope::AllOverServer) {
            OnVersionCheckFailed.Invoke();
            co_return SaveOutcome::RefusedForVersion;
        }
        co_return mayHaveLanded                ? SaveOutcome::NoAnswer
        : answer.Reply == ServerReply::Refused ? SaveOutcome::Refused
                                               : SaveOutcome::NotSent;
    }
    Log::Server::Info("Version: Version after send: {0}", *newVersion);
    // The copy now lists the purchases this save sent, or, without them, those of the copy it was laid over.
    if (const Json* sent = carriesPurchases ? value.Find(ToString(ProgressType::Purchases)) : nullptr;
        sent && !sent->IsNull()) {
        try {
            RememberListed(userId, FromJson<ProgressSystem::PurchasesModel>(*sent).Delivered);
        } catch (const std::exception& error) {
            Log::Server::Warn("[ServerPersistenceService] The purchases sent are unreadable: {0}", error.what());
        }
    }
    if (carriesPurchases || (hasVersion && PurchasesKnownAt(stored)))
        Preferences::SetString(PURCHASES_KNOWN_KEY, *newVersion);
    else
        Preferences::DeleteKey(PURCHASES_KNOWN_KEY);
    Preferences::SetString(STORAGE_OBJECT_VERSION_KEY, *newVersion);
    Preferences::DeleteKey(UNANSWERED_UPLOAD_KEY);
    AccountSwitchRecord::SettledOn(ConnectionModel::UserId());
    co_await _nakamaService->UpdateProfile(GameVersion(), std::nullopt);
    co_return SaveOutcome::Saved;
}

Task<bool> ServerPersistenceService::OweWhatTheCopyHolds(std::string condition) {
    // A write that only creates replaces nothing.
    if (condition == "*")
        co_return true;
    const auto answer =
        co_await _nakamaService->LoadStorageObject({.Collection = StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                                    .Key = StorageKeyConsts::KEY_PROGRESS_NAME,
                                                    .UserId = ConnectionModel::UserId()});
    if (!answer.IsAnswered())
        co_return false;
    const std::optional<StorageObjectModel>& object = *answer;
    // The server refuses a write over another version: that copy stays.
    if (!object || (!condition.empty() && object->Version != condition))
        co_return true;
    try {
        // A number past what a double holds elsewhere in the copy is no reason to pass over its purchases.
        const Json copy = Json::Parse(object->ObjectJson, Json::HugeNumbers::Nearest);
        const Json* purchases = copy.IsObject() ? copy.Find(ToString(ProgressType::Purchases)) : nullptr;
        if (purchases && !purchases->IsNull())
            _purchases->OweLacking(FromJson<ProgressSystem::PurchasesModel>(*purchases).Delivered,
                                   _purchases->Delivered());
        Preferences::SetString(PURCHASES_KNOWN_KEY, object->Version);
    } catch (const std::exception& error) {
        Log::Server::Warn("[ServerPersistenceService] The purchases of the server's copy are unreadable: {0}",
                          error.what());
    }
    co_return true;
}

void ServerPersistenceService::TakeCopy(const Ref<ProgressSystem::PlayerProgressModel>& model,
                                        const std::string& userId) {
    // The purchases that the account a switch left lists stay with that account: the copy of the one entered owes
    // only the others.
    std::vector<ProgressSystem::DeliveredPurchase> replaced = _purchases->Delivered();
    if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read(); record && record->To == userId)
        std::erase_if(replaced, [&](const ProgressSystem::DeliveredPurchase& purchase) {
            return std::ranges::find(record->LeftWith, purchase.TransactionId) != record->LeftWith.end();
        });
    _purchases->OweLacking(replaced, model->PurchasesModel.Delivered);
    RememberListed(userId, model->PurchasesModel.Delivered);
    AccountSwitchRecord::SettledOn(userId);
    _progressService->SetProgress(model, true);
    _copyTaken = true;
    // The save now holds the copy's purchases; its version was stored with it.
    Preferences::SetString(PURCHASES_KNOWN_KEY, Preferences::GetString(STORAGE_OBJECT_VERSION_KEY));
}

Task<bool> ServerPersistenceService::LoadProgress(CancellationToken token) {
    if (!NakamaService::IsReachable())
        co_return false;
    const bool loaded = co_await ReadServerCopy(token);
    // A copy that could not be loaded may still be the fuller one: nothing may overwrite it until it is settled.
    SetUploadsHeld(!loaded);
    co_return loaded;
}

Task<bool> ServerPersistenceService::ReadServerCopy(CancellationToken token) {
    co_await EndsWith(token);
    auto [version, model] = co_await ReadCopy();
    if (version)
        Preferences::SetString(STORAGE_OBJECT_VERSION_KEY, *version);
    if (!model)
        co_return false;
    TakeCopy(model, ConnectionModel::UserId());
    co_return true;
}

Task<std::pair<std::optional<std::string>, Ref<ProgressSystem::PlayerProgressModel>>>
ServerPersistenceService::ReadCopy() {
    const auto answer =
        co_await _nakamaService->LoadStorageObject({.Collection = StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                                    .Key = StorageKeyConsts::KEY_PROGRESS_NAME,
                                                    .UserId = ConnectionModel::UserId()});
    if (!answer.IsAnswered() || !*answer) {
        Log::Server::Info("[ServerPersistenceService] {0}",
                          answer.IsAnswered() ? "The server holds no copy" : "The server's copy did not come");
        co_return {std::nullopt, nullptr};
    }
    const StorageObjectModel& object = **answer;
    Json members;
    try {
        members = Json::Parse(object.ObjectJson);
    } catch (const JsonError& error) {
        Log::Server::Warn("[ServerPersistenceService] The server's copy is not JSON: {0}", error.what());
        co_return {object.Version, nullptr};
    }
    if (!members.IsObject()) {
        Log::Server::Info("[ServerPersistenceService] Received storage object is null after deserialization");
        co_return {object.Version, nullptr};
    }
    // The copy replaces the whole save, so it is taken whole or not at all: a record of the wrong shape, or a copy
    // without the player's level, leaves the save on the device as it is.
    if (const Json* level = members.Find(ToString(ProgressType::MahjongLevel)); !level || level->IsNull()) {
        Log::Server::Warn("[ServerPersistenceService] The server's copy holds no level, and is not taken");
        co_return {object.Version, nullptr};
    }
    auto model = Make<ProgressSystem::PlayerProgressModel>();
    for (const auto& [name, data] : members.Members()) {
        const auto type = ProgressTypeOf(name);
        const ProgressSystem::ProgressField* field = type ? ProgressSystem::FindProgressField(*type) : nullptr;
        if (!field || data.IsNull())
            continue;
        try {
            field->Read(*model, data);
        } catch (const std::exception& error) {
            Log::Server::Warn(
                "[ServerPersistenceService] The server's {0} is unreadable, and the copy is not taken: {1}", name,
                error.what());
            co_return {object.Version, nullptr};
        }
    }
    co_return {object.Version, model};
}

// The reload before a level.

namespace {

/// The copy a reload hands to the start that follows it.
std::optional<FetchedCopy>& KeptCopy() {
    static std::optional<FetchedCopy> copy;
    return copy;
}

}

Task<std::optional<FetchedCopy>> ServerPersistenceService::FetchServerCopy() {
    if (!NakamaService::IsReachable())
        co_return std::nullopt;
    const std::string userId = ConnectionModel::UserId();
    auto [version, model] = co_await ReadCopy();
    if (!version || !model || userId.empty() || ConnectionModel::UserId() != userId)
        co_return std::nullopt;
    co_return FetchedCopy{.Model = model, .Version = *version, .UserId = userId};
}

void ServerPersistenceService::KeepForStart(FetchedCopy copy) {
    KeptCopy() = std::move(copy);
}

bool ServerPersistenceService::TakeKeptCopy() {
    std::optional<FetchedCopy> copy = std::exchange(KeptCopy(), std::nullopt);
    if (!copy)
        return false;
    Log::Server::Info("[ServerPersistenceService] The server's copy, version {0}, becomes the save", copy->Version);
    Preferences::SetString(STORAGE_OBJECT_VERSION_KEY, copy->Version);
    // The copy was read after every upload of this device that it could hold.
    Preferences::DeleteKey(UNANSWERED_UPLOAD_KEY);
    SetUploadsHeld(false);
    TakeCopy(copy->Model, copy->UserId);
    return true;
}

namespace {

/// The global container's part of the cloud save: what start-up needs before the local container exists.
struct CloudSaveInstaller {
    static void Install(Container& container) {
        InstallService<ServerSafePrefsDeleteService>(container);
        InstallService<ServerCloudSavesStatusService>(container);
        InstallService<ServerPersistenceService>(container);
    }
};

}

REGISTER_INSTALLER(GlobalServices, CloudSaveInstaller);

}
