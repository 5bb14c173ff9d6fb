#include "game/features/server/version_conflict_check_service.h"

#include "game/features/server/cloud_saves_status_service.h"

#include "core/logging/log.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/fsm/state_machine.h"
#include "game/popups/update/update_popup.h"
#include "platform/device.h"
#include "platform/platform_installer.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Services::SaveOutcome;

Task<VersionConflictResponse> ServerVersionConflictCheckService::CheckVersionConflict() {
    // What a check found after its flow had gone on is settled at the start of the next flow that asks.
    if (_due == Due::Update) {
        _due = Due::Nothing;
        co_await _updateBlocker->Block();
        co_return VersionConflictResponse::Ok;
    }
    // Offline the game plays on its own save, and a reload that is due waits for the next check online.
    if (!NakamaService::IsReachable() || !ConnectionModel::Session)
        co_return VersionConflictResponse::Ok;
    if (std::exchange(_due, Due::Nothing) == Due::Reload) {
        FetchedCopy copy = std::move(*std::exchange(_dueCopy, std::nullopt));
        // A copy of another account is no copy of this save.
        if (copy.UserId == ConnectionModel::UserId())
            co_return Reload(std::move(copy));
    }
    // One check at a time: a flow that asks while one is under way waits for that one.
    _isWaitedFor = true;
    if (!_check || _check->IsDone())
        _check = Check();
    const Task<Finding> check = *_check;
    if (co_await WhenAny(check, Delay(AnswerGraceSeconds, {}, TimeKind::Real)) == 0)
        co_return check.Result().Response;
    _isWaitedFor = false;
    Log::Server::Info("[VersionConflictCheckService] The server has not answered yet: the game goes on, and the next "
                      "check settles what this one finds");
    co_return VersionConflictResponse::NotCompared;
}

Task<SaveOutcome> ServerVersionConflictCheckService::CheckBehindThePlayer() {
    if (!NakamaService::IsReachable() || !ConnectionModel::Session)
        co_return SaveOutcome::NotSent;
    // A flow that waits for the check under way settles what it finds.
    if (!_check || _check->IsDone()) {
        _isWaitedFor = false;
        _check = Check();
    }
    Task<Finding> check = *_check;
    std::optional<Finding> finding;
    try {
        finding = co_await check;
    } catch (const std::exception& error) {
        Log::Server::Warn("[VersionConflictCheckService] The check failed: {0}", error.what());
        co_return SaveOutcome::NotSent;
    }
    // The upload that the check started runs once the check lets go of the gate.
    if (finding->Upload)
        co_return co_await *finding->Upload;
    co_return finding->Save;
}

std::optional<FetchedCopy> ServerVersionConflictCheckService::TakeDueReload() {
    if (_due != Due::Reload || !_dueCopy || _dueCopy->UserId != ConnectionModel::UserId())
        return std::nullopt;
    _due = Due::Nothing;
    return std::exchange(_dueCopy, std::nullopt);
}

auto ServerVersionConflictCheckService::Check() -> Task<Finding> {
    const Core::Solo::SoloControl turn = co_await _persistenceService->UploadSoloThread()->ScheduleSolo();
    Log::Server::Info("Starting Version conflict check.");
    const auto infos = co_await _statusService->GetStorageObjectInfo();
    // Without the server's summary nothing was compared: the flow goes on, and the next check asks again.
    if (!infos.IsAnswered()) {
        Log::Server::Info("[VersionConflictCheckService] The server's copy could not be compared");
        co_return Finding{.Response = VersionConflictResponse::NotCompared,
                          .Save = infos.MayHaveActed() ? SaveOutcome::NoAnswer : SaveOutcome::NotSent};
    }
    const auto main =
        std::ranges::find(*infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    if (main == infos->end())
        co_return Finding{};
    std::string serverGameVersion;
    try {
        const Json summary = Json::Parse(main->Value);
        if (const Json* version = summary.IsObject() ? summary.FindIgnoringCase("GameVersion") : nullptr;
            version && version->IsString())
            serverGameVersion = version->AsString();
    } catch (const JsonError& error) {
        Log::Server::Info("[VersionConflictCheckService] The server's summary is unreadable: {0}", error.what());
        co_return Finding{.Response = VersionConflictResponse::NotCompared};
    }
    switch (CompareWithThisGame(serverGameVersion).value_or(Core::Utilities::VersionEquality::Equal)) {
    case Core::Utilities::VersionEquality::Smaller:
        _nakamaService->UpdateProfile(GameVersion(), std::nullopt);
        break;
    case Core::Utilities::VersionEquality::Greater:
        ConnectionModel::Session = nullptr;
        if (!_isWaitedFor) {
            _due = Due::Update;
            co_return Finding{};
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
        co_return Finding{};
    }
    Log::Server::Info("Version: Server: {0} Local: {1}", main->Version, Preferences::GetString(key));
    // A copy fuller than the save can't be this device's own upload, answered or not: only one that the comparison
    // finds no fuller may be.
    const CanLoadStatus status = _statusService->Prioritize(*infos);
    const bool isLocalFuller =
        status == CanLoadStatus::MustUpload ||
        (status == CanLoadStatus::Equal && ServerPersistenceService::MayHoldOwnUpload(main->Version));
    Log::Server::Info("Version Check Failed.");
    if (isLocalFuller) {
        Preferences::DeleteKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY);
        Preferences::SetString(key, main->Version);
        Log::Server::Info("Local saves are more accurate. Saving...");
        // It runs once this check lets go of the gate, over the server's version.
        co_return Finding{.Upload = _persistenceService->SaveProgress(Core::Services::SaveScope::All)};
    }
    // The save on the device is given up only for the server's copy in hand. Until then the version kept stays the
    // old one, so that the server refuses every upload that would be laid over its fuller copy.
    std::optional<FetchedCopy> copy = co_await _serverPersistence->FetchServerCopy();
    if (!copy) {
        Log::Server::Warn("Server saves are more accurate, but their copy did not come: the game goes on with its own "
                          "save, and the next check tries again");
        co_return Finding{.Response = VersionConflictResponse::NotCompared, .Save = SaveOutcome::NoAnswer};
    }
    if (!_isWaitedFor) {
        // The player has gone on meanwhile.
        Log::Server::Info("Server saves are more accurate. Loading at the next check...");
        _due = Due::Reload;
        _dueCopy = std::move(copy);
        co_return Finding{.Save = SaveOutcome::RefusedForVersion};
    }
    co_return Finding{.Response = Reload(std::move(*copy)), .Save = SaveOutcome::RefusedForVersion};
}

VersionConflictResponse ServerVersionConflictCheckService::Reload(FetchedCopy copy) {
    Log::Server::Info("Server saves are more accurate. Loading...");
    // The next start makes it the save once this game has ended, so that nothing of this game is written over it.
    ServerPersistenceService::KeepForStart(std::move(copy));
    FSM::GoInitialization(_stateMachine, {.Reinitialize = true, .ClearPrefs = false});
    return VersionConflictResponse::MustReload;
}

}
