#include "game/features/server/cloud_save.h"

#include "core/logging/log.h"
#include "core/services/ftue_config_service.h"
#include "core/utilities/version_comparer_utility.h"
#include "core/views/view_service.h"
#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/progress_system/store/progress_mappers.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "game/popups/update/update_popup.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "kits/building/quest_progress.h"
#include "platform/device.h"
#include "platform/platform_installer.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"

#include "game/installers/installer_registry.h"
#include <charconv>
#include <ranges>

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Data::ProgressType;
using ProgressSystem::ProgressTransaction;

namespace {

std::string GameVersion() {
    return Platform::Get<Platform::IDevice>()->App().Version;
}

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

void ServerPersistenceService::SetUploadsHeld(bool held) {
    if (held)
        Preferences::SetInt(UPLOADS_HELD_KEY, 1);
    else
        Preferences::DeleteKey(UPLOADS_HELD_KEY);
}

Task<> ServerPersistenceService::SaveProgress(bool saveAllData, bool forceSave) {
    if (!NakamaService::IsReachable())
        co_return;
    const Core::Solo::SoloControl turn = co_await _uploadSoloThread->ScheduleSolo();
    const bool isAuthorized = co_await ConnectionModel::IsLoggedIn();
    Log::Server::Info("[ServerPersistenceService] IsAuthorized: {0}", isAuthorized);
    if (!isAuthorized)
        co_return;
    if (UploadsHeld()) {
        Log::Server::Info("[ServerPersistenceService] Uploads wait until the server's copy is settled");
        co_return;
    }
    const bool hasVersion = Preferences::HasKey(STORAGE_OBJECT_VERSION_KEY);
    // The first copy on the server must be whole: later saves carry only what changed.
    if (saveAllData || !hasVersion)
        _progressService->CollectAllSaveData();
    const auto changes = _progressTransactionService->ComposeTransactions();
    if (changes.empty())
        co_return;
    Json value = Json::Object();
    for (const auto& [type, data] : changes)
        value.Set(ToString(type), data.ToJson());
    _progressTransactionService->ClearTransactions();

    const std::string stored = Preferences::GetString(STORAGE_OBJECT_VERSION_KEY);
    // Without a version of its own, the device may only create the server's copy, never replace one.
    const std::string version = forceSave ? std::string() : hasVersion ? stored : std::string("*");
    Log::Server::Info("Version: Version before send: {0}", stored);
    if (hasVersion)
        Preferences::SetString(UNANSWERED_UPLOAD_KEY, stored);
    const auto newVersion =
        co_await _nakamaService->UploadStorageObject({.Collection = StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                                      .Key = StorageKeyConsts::KEY_PROGRESS_NAME,
                                                      .Value = value.Dump(),
                                                      .Version = version,
                                                      .PermissionRead = ReadPermission::OwnerRead,
                                                      .PermissionWrite = WritePermission::OwnerWrite});
    if (!newVersion) {
        // What did not reach the server goes back into the log, unless the record has changed again meanwhile.
        const auto now = _progressTransactionService->ComposeTransactions();
        for (const auto& [type, data] : changes)
            if (!now.Contains(type))
                _progressTransactionService->AddTransaction({.ProgressType = type, .Value = data});
        co_return;
    }
    Log::Server::Info("Version: Version after send: {0}", *newVersion);
    Preferences::SetString(STORAGE_OBJECT_VERSION_KEY, *newVersion);
    Preferences::DeleteKey(UNANSWERED_UPLOAD_KEY);
    co_await _nakamaService->UpdateProfile(GameVersion(), std::nullopt);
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
    const auto object =
        co_await _nakamaService->LoadStorageObject({.Collection = StorageKeyConsts::COLLECTION_PROGRESS_NAME,
                                                    .Key = StorageKeyConsts::KEY_PROGRESS_NAME,
                                                    .UserId = ConnectionModel::UserId()});
    if (!object) {
        Log::Server::Info("[ServerPersistenceService] Received storage object is null");
        co_return false;
    }
    Preferences::SetString(STORAGE_OBJECT_VERSION_KEY, object->Version);
    Json members;
    try {
        members = Json::Parse(object->ObjectJson);
    } catch (const JsonError& error) {
        Log::Server::Warn("[ServerPersistenceService] The server's copy is not JSON: {0}", error.what());
        co_return false;
    }
    if (!members.IsObject()) {
        Log::Server::Info("[ServerPersistenceService] Received storage object is null after deserialization");
        co_return false;
    }
    // The copy replaces the whole save, so it is taken whole or not at all: a record of the wrong shape, or a copy
    // without the player's level, leaves the save on the device as it is.
    if (const Json* level = members.Find(ToString(ProgressType::MahjongLevel)); !level || level->IsNull()) {
        Log::Server::Warn("[ServerPersistenceService] The server's copy holds no level, and is not taken");
        co_return false;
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
            co_return false;
        }
    }
    _progressService->SetProgress(model, true);
    co_return true;
}

// The comparison at start.

Task<CanLoadStatus> ServerCloudSavesStatusService::GetCanLoadStatus() {
    if (!NakamaService::IsReachable())
        co_return CanLoadStatus::Equal;
    if (!co_await ConnectionModel::IsLoggedIn()) {
        bool tooOld = false;
        try {
            co_await _loginService->PerformInstantLogin();
        } catch (const VersionTooOldException&) {
            tooOld = true;
        }
        if (tooOld)
            co_await _updateBlocker->Block();
    }
    const auto infos = co_await GetStorageObjectInfo();
    if (!infos)
        co_return CanLoadStatus::Equal;
    const auto main =
        std::ranges::find(*infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    if (main == infos->end())
        co_return CanLoadStatus::Equal;
    CanLoadStatus status = Prioritize(*infos);
    // A device without a version of its own has not seen the server's copy: it is no evidence that the two agree.
    // A copy that may be this device's own unanswered upload is no newer than the save: it is written over, whole.
    if (status == CanLoadStatus::Equal &&
        (!Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY) ||
         Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY) != main->Version))
        status = ServerPersistenceService::MayHoldOwnUpload(main->Version) ? CanLoadStatus::MustUpload
                                                                           : CanLoadStatus::MustLoad;
    if (status != CanLoadStatus::MustLoad)
        ServerPersistenceService::SetUploadsHeld(false);
    co_return status;
}

Task<std::optional<std::vector<StorageObjectInfoModel>>> ServerCloudSavesStatusService::GetStorageObjectInfo() {
    if (!NakamaService::IsReachable())
        co_return std::nullopt;
    const std::string userId = ConnectionModel::UserId();
    const Json ids = Json::Object(
        {{"object_ids", Json::Array({Json::Object({{"collection", StorageKeyConsts::COLLECTION_PROGRESS_NAME},
                                                   {"key", StorageKeyConsts::KEY_PROGRESS_NAME},
                                                   {"user_id", userId}}),
                                     Json::Object({{"collection", StorageKeyConsts::COLLECTION_SERVICE_NAME},
                                                   {"key", StorageKeyConsts::KEY_SERVICE_NAME},
                                                   {"user_id", userId}})})}});
    const auto answer = co_await _nakamaService->CallRpc(RpcConsts::STORAGE_OBJECTS_INFO_RPC, ids.Dump());
    if (!answer || answer->empty())
        co_return std::nullopt;
    try {
        const Json list = Json::Parse(*answer);
        std::vector<StorageObjectInfoModel> infos;
        for (const Json& item : list.Items()) {
            const auto text = [&item](std::string_view name) {
                const Json* member = item.FindIgnoringCase(name);
                return member && !member->IsNull() ? member->AsString() : std::string();
            };
            infos.push_back({.Collection = text("collection"), .Value = text("value"), .Version = text("version")});
        }
        co_return infos;
    } catch (const JsonError& error) {
        Log::Server::Info("[CloudSavesStatusService] The server's summary is unreadable: {0}", error.what());
        co_return std::nullopt;
    }
}

namespace {

std::optional<ProgressStorageInfoModel> ReadSummary(const std::string& value) {
    try {
        const Json summary = Json::Parse(value);
        if (!summary.IsObject())
            return ProgressStorageInfoModel{};
        const auto text = [&summary](std::string_view name) -> std::optional<std::string> {
            const Json* member = summary.FindIgnoringCase(name);
            return member && member->IsString() ? std::optional(member->AsString()) : std::nullopt;
        };
        const Json* level = summary.FindIgnoringCase("MahjongLevel");
        return ProgressStorageInfoModel{.MahjongLevel = level && level->IsInteger() ? level->AsInt() : 0,
                                        .GameVersion = text("GameVersion").value_or(""),
                                        .LastRepairId = text("LastRepairId"),
                                        .ActiveStageId = text("ActiveStageId")};
    } catch (const JsonError& error) {
        Log::Server::Info("[CloudSavesStatusService] The server's summary is unreadable: {0}", error.what());
        return std::nullopt;
    }
}

}

ServerCloudSavesStatusService::Comparisons
ServerCloudSavesStatusService::Compare(const std::optional<ProgressStorageInfoModel>& summary) const {
    // A stage id that is empty stands before the roadmap; one that is missing is on none of it.
    const auto stageNumber = [this](const std::optional<std::string>& id) {
        if (!id)
            return 0;
        return id->empty() ? -1 : _roadmap->GetStageSerialNumber(*id);
    };
    const auto repairNumber = [this](const std::optional<std::string>& id) {
        const auto found = id ? _serialNumbers->Repairs.find(*id) : _serialNumbers->Repairs.end();
        return found == _serialNumbers->Repairs.end() ? -1 : found->second;
    };
    const Ref<Core::Data::Stage> active = _roadmap->GetActiveStage();
    Comparisons comparisons{{
        {.Name = "MahjongLevel",
         .Remote = summary ? summary->MahjongLevel : 0,
         .Local = _levelNumberProvider->GetMahjongLevel()},
        {.Name = "StageComparison",
         .Remote = summary ? stageNumber(summary->ActiveStageId) : 0,
         .Local = stageNumber(active ? active->Id : std::string())},
        {.Name = "RepairComparison"},
    }};
    // The tutorial's building stage sells its repairs as every other does: they count too.
    if (active && active->IsBuilding()) {
        std::optional<std::string> localRepair;
        if (const Ref<Vantrel::Building::Progress> progress = _questProgress->GetProgress(active->Id)) {
            const auto complete =
                std::ranges::find(std::views::reverse(progress->repairs), Vantrel::Building::RepairStatus::Complete,
                                  &Vantrel::Building::Progress::Repair::status);
            if (complete != std::views::reverse(progress->repairs).end())
                localRepair = complete->id;
            else if (!progress->repairs.empty())
                localRepair = progress->repairs.front().id;
        }
        comparisons[2].Remote = repairNumber(summary ? summary->LastRepairId : std::nullopt);
        comparisons[2].Local = repairNumber(localRepair);
    }
    return comparisons;
}

void ServerCloudSavesStatusService::Report(const Comparisons& comparisons, const char* comparedBy,
                                           CanLoadStatus result) {
    try {
        Json event = Json::Object();
        for (const auto& [name, comparison] : {std::pair{"mahjong", comparisons[0]}, std::pair{"stage", comparisons[1]},
                                               std::pair{"repair", comparisons[2]}}) {
            event.Set(std::string("local_") + name, std::to_string(comparison.Local));
            event.Set(std::string("remote_") + name, std::to_string(comparison.Remote));
        }
        event.Set("compared_by", comparedBy);
        event.Set("result", ToString(result));
        _analytics->SendPrioritizeResult(event.Dump());
    } catch (const std::exception& error) {
        Log::Server::Info("[CloudSavesStatusService] The comparison's event was not sent: {0}", error.what());
    }
}

CanLoadStatus ServerCloudSavesStatusService::Prioritize(const std::vector<StorageObjectInfoModel>& infos) {
    const auto main =
        std::ranges::find(infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    const auto service =
        std::ranges::find(infos, StorageKeyConsts::COLLECTION_SERVICE_NAME, &StorageObjectInfoModel::Collection);
    if (main == infos.end())
        return CanLoadStatus::Equal;
    const std::optional<ProgressStorageInfoModel> summary = ReadSummary(main->Value);
    const Comparisons comparisons = Compare(summary);
    if (service != infos.end()) {
        try {
            const Json flags = Json::Parse(service->Value);
            const Json* forceLoad = flags.IsObject() ? flags.FindIgnoringCase("ForceLoad") : nullptr;
            if (forceLoad && forceLoad->IsBool() && forceLoad->AsBool()) {
                // The flag serves once.
                _nakamaService->UploadStorageObject({.Collection = StorageKeyConsts::COLLECTION_SERVICE_NAME,
                                                     .Key = StorageKeyConsts::KEY_SERVICE_NAME,
                                                     .Value = R"({"ForceLoad":false})"});
                Report(comparisons, "ForceLoad", CanLoadStatus::MustLoad);
                return CanLoadStatus::MustLoad;
            }
        } catch (const JsonError& error) {
            Log::Server::Info("[CloudSavesStatusService] The service flags are unreadable: {0}", error.what());
        }
    }
    if (!summary)
        return CanLoadStatus::Equal;
    // Levels first, then the place in the story, then the repairs bought there.
    for (const Comparison& comparison : comparisons) {
        if (comparison.Remote == comparison.Local)
            continue;
        const CanLoadStatus result =
            comparison.Remote < comparison.Local ? CanLoadStatus::MustUpload : CanLoadStatus::MustLoad;
        Report(comparisons, comparison.Name, result);
        return result;
    }
    return CanLoadStatus::Equal;
}

// The check before a level.

Task<VersionConflictResponse> ServerVersionConflictCheckService::CheckVersionConflict() {
    // What a check found after its flow had gone on is settled at the start of the next flow that asks.
    switch (std::exchange(_due, Due::Nothing)) {
    case Due::Nothing:
        break;
    case Due::Update:
        co_await _updateBlocker->Block();
        co_return VersionConflictResponse::Ok;
    case Due::Reload:
        co_return Reload(_dueVersion);
    }
    if (!NakamaService::IsReachable() || !ConnectionModel::Session)
        co_return VersionConflictResponse::Ok;
    // One check at a time: a flow that asks while one is under way waits for that one.
    _isWaitedFor = true;
    if (!_check || _check->IsDone())
        _check = Check();
    const Task<VersionConflictResponse> check = *_check;
    if (co_await WhenAny(check, Delay(AnswerGraceSeconds, {}, TimeKind::Real)) == 0)
        co_return check.Result();
    _isWaitedFor = false;
    Log::Server::Info("[VersionConflictCheckService] The server has not answered yet: the game goes on, and the next "
                      "check settles what this one finds");
    co_return VersionConflictResponse::Ok;
}

Task<VersionConflictResponse> ServerVersionConflictCheckService::Check() {
    const Core::Solo::SoloControl turn = co_await _persistenceService->UploadSoloThread()->ScheduleSolo();
    Log::Server::Info("Starting Version conflict check.");
    const auto infos = co_await _statusService->GetStorageObjectInfo();
    if (!infos)
        co_return VersionConflictResponse::Ok;
    const auto main =
        std::ranges::find(*infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    if (main == infos->end())
        co_return VersionConflictResponse::Ok;
    std::string serverGameVersion;
    try {
        const Json summary = Json::Parse(main->Value);
        if (const Json* version = summary.IsObject() ? summary.FindIgnoringCase("GameVersion") : nullptr;
            version && version->IsString())
            serverGameVersion = version->AsString();
    } catch (const JsonError& error) {
        Log::Server::Info("[VersionConflictCheckService] The server's summary is unreadable: {0}", error.what());
        co_return VersionConflictResponse::Ok;
    }
    switch (Core::Utilities::VersionComparerUtility::Compare(serverGameVersion, GameVersion())) {
    case Core::Utilities::VersionEquality::Smaller:
        _nakamaService->UpdateProfile(GameVersion(), std::nullopt);
        break;
    case Core::Utilities::VersionEquality::Greater:
        ConnectionModel::Session = nullptr;
        if (!_isWaitedFor) {
            _due = Due::Update;
            co_return VersionConflictResponse::Ok;
        }
        co_await _updateBlocker->Block();
        break;
    case Core::Utilities::VersionEquality::Equal:
        break;
    }
    const char* key = ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY;
    // Without a version of its own the device has not seen the server's copy, which therefore differs.
    if (Preferences::HasKey(key) && Preferences::GetString(key) == main->Version) {
        // An upload without an answer that the server never took.
        Preferences::DeleteKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY);
        co_return VersionConflictResponse::Ok;
    }
    Log::Server::Info("Version: Server: {0} Local: {1}", main->Version, Preferences::GetString(key));
    const bool ownUpload = ServerPersistenceService::MayHoldOwnUpload(main->Version);
    const bool isLocalFuller = ownUpload || _statusService->Prioritize(*infos) == CanLoadStatus::MustUpload;
    Log::Server::Info("Version Check Failed.");
    if (!isLocalFuller && !_isWaitedFor) {
        // The player has gone on meanwhile. The version kept stays the old one until the reload, so that the
        // server refuses every upload that would be laid over its fuller copy.
        Log::Server::Info("Server saves are more accurate. Loading at the next check...");
        _due = Due::Reload;
        _dueVersion = main->Version;
        co_return VersionConflictResponse::Ok;
    }
    Preferences::DeleteKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY);
    if (isLocalFuller) {
        Preferences::SetString(key, main->Version);
        Log::Server::Info("Local saves are more accurate. Saving...");
        // It runs once this check lets go of the gate, over the server's version.
        _persistenceService->SaveProgress(true, false);
        co_return VersionConflictResponse::Ok;
    }
    co_return Reload(main->Version);
}

VersionConflictResponse ServerVersionConflictCheckService::Reload(const std::string& serverVersion) {
    Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, serverVersion);
    Log::Server::Info("Server saves are more accurate. Loading...");
    FSM::GoInitialization(_stateMachine, {.Reinitialize = true, .ClearPrefs = true});
    return VersionConflictResponse::MustReload;
}

// The first sign-in.

void ServerLoginRule::Initialize() {
    _currentLevel = _levelNumberProvider->GetMahjongLevel() + 1;
    Start();
}

Task<> ServerLoginRule::Start() {
    if (co_await TryPerformLogin())
        co_return;
    const int saveAfterLevel = _ftueConfig->PlayerSaveAfterLevel();
    if (_currentLevel > saveAfterLevel) {
        co_await ForceLogin("Level over " + std::to_string(saveAfterLevel) + ".");
        co_return;
    }
    if (_isDone)
        co_return;
    _sequence = _sequenceManager->ActualSequence();
    if (_sequence)
        _sequence->OnLevelUpdated.Subscribe(this, &ServerLoginRule::TryLoginAfterLevel);
}

Task<bool> ServerLoginRule::TryPerformLogin() {
    bool tooOld = false;
    try {
        co_return co_await _loginService->PerformInstantLogin();
    } catch (const VersionTooOldException&) {
        tooOld = true;
    }
    if (tooOld)
        co_await _updateBlocker->Block();
    co_return false;
}

void ServerLoginRule::TryLoginAfterLevel(int level) {
    _currentLevel = level;
    const int saveAfterLevel = _ftueConfig->PlayerSaveAfterLevel();
    if (level < saveAfterLevel || _isLoggingIn)
        return;
    Log::Server::Info("[Authentication][ServerLoginRule] Trying to authenticate first time at level reached");
    ForceLogin("Level over " + std::to_string(saveAfterLevel) + ".");
}

Task<> ServerLoginRule::ForceLogin(std::string reason) {
    if (_isLoggingIn)
        co_return;
    _isLoggingIn = true;
    const Finally done([this] { _isLoggingIn = false; });
    if (co_await ConnectionModel::IsLoggedIn()) {
        UnSubscribeLogin();
        co_return;
    }
    const LoginServiceResponse response = co_await _loginService->ForceLoginService(LoginServiceName::DeviceId, true);
    if (response == LoginServiceResponse::VersionTooOldException)
        _updateBlocker->Block();
    co_await _persistenceService->SaveProgress(true, false);
    if (co_await ConnectionModel::IsLoggedIn()) {
        Log::Server::Info("[Authentication][ServerLoginRule] Succeeded to authenticate. {0}", reason);
        UnSubscribeLogin();
    } else {
        Log::Server::Info("[Authentication][ServerLoginRule] Failed login even after {0} level", _currentLevel);
    }
}

void ServerLoginRule::UnSubscribeLogin() {
    _isDone = true;
    if (_sequence)
        _sequence->OnLevelUpdated.Unsubscribe(this);
    _sequence = nullptr;
}

void ServerLoginRule::Dispose() {
    UnSubscribeLogin();
}

// The wipe.

void ServerSafePrefsDeleteService::DeleteAllPrefsWithExceptions() {
    struct Kept {
        std::string Key;
        Preferences::Type Type;
        int Int = 0;
        std::string Text;
    };
    std::vector<Kept> kept;
    for (const std::string& key : NakamaLoginService::SaveKeys())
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
