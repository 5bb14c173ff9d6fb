#pragma once

#include "core/services/persistence_service.h"
#include "core/solo/solo_thread.h"
#include "game/features/server/account.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IProgressService;
class IPurchasesProgress;
struct PlayerProgressModel;
class ProgressMapperService;
class ProgressTransactionService;
}

/// The copy of the player's progress on the server, "MainProgress"/"PlayerProgress".
namespace Pelagrin::Game::Features::Server {

struct StorageKeyConsts {
    static constexpr const char* KEY_PROGRESS_NAME = "PlayerProgress";
    static constexpr const char* COLLECTION_PROGRESS_NAME = "MainProgress";
    static constexpr const char* KEY_SERVICE_NAME = "ServiceConfigKey";
    static constexpr const char* COLLECTION_SERVICE_NAME = "ServiceConfigCollection";
};

struct RpcConsts {
    static constexpr const char* STORAGE_OBJECTS_INFO_RPC = "read_storage_info_objects";
    static constexpr const char* DELETE_ACCOUNT = "delete_account";
    static constexpr const char* LOG_ACTIVE_DAYS = "log_active_days";
    static constexpr const char* PLAYER_CONNECTED = "send_player_connected_notification";
};

/// The server's copy, read and checked whole, that a reload hands to the next start.
struct FetchedCopy {
    Ref<ProgressSystem::PlayerProgressModel> Model;
    std::string Version;
    /// The account it was read from.
    std::string UserId;
};

/// Uploads what changed and loads the server's copy.
class ServerPersistenceService final : public Core::Services::IPersistenceService {
public:
    static constexpr const char* STORAGE_OBJECT_VERSION_KEY = "LastStorageObjectVersion";
    /// Set while the server's copy could not be loaded: until a comparison settles which copy is fuller, no upload
    /// may overwrite it.
    static constexpr const char* UPLOADS_HELD_KEY = "CloudSaveUploadsHeld";
    /// The version that an upload was laid over while its answer has not come: the server may have taken it, so a
    /// copy of another version may be this device's own.
    static constexpr const char* UNANSWERED_UPLOAD_KEY = "CloudSaveUnansweredUpload";
    /// The version of the server's copy whose purchases the save holds, every one: a copy this device wrote with its
    /// purchases, or read. An upload of purchases over another version reads the copy first, for what it would drop.
    static constexpr const char* PURCHASES_KNOWN_KEY = "CloudSavePurchasesKnown";
    /// The account whose copy is known to list these purchases, as the last upload that carried them or the copy
    /// taken left it.
    static constexpr const char* PURCHASES_LISTED_KEY = "CloudSavePurchasesListed";

    Ref<Core::Solo::ISoloThread> UploadSoloThread() override { return _uploadSoloThread; }
    Task<Core::Services::SaveOutcome> SaveProgress(Core::Services::SaveScope scope) override;
    Task<bool> LoadProgress(CancellationToken token = {}) override;

    static bool UploadsHeld();
    static void SetUploadsHeld(bool held);
    /// The server's copy, of that version, may be the upload whose answer this device never had: loading it would
    /// lose what changed here since.
    static bool MayHoldOwnUpload(const std::string& serverVersion);
    /// The transactions that the copy of `userId`'s account is known to list: what a switch with no session to read
    /// that copy with leaves with it.
    static std::vector<std::string> ListedBy(const std::string& userId);

    /// The server's copy for a reload: none when it did not come or cannot be taken whole. Nothing of the save on
    /// the device changes, the version it was laid over included.
    Task<std::optional<FetchedCopy>> FetchServerCopy();
    /// Keeps the copy for the next start, which makes it the save once the game that played on the old one has ended.
    static void KeepForStart(FetchedCopy copy);
    /// Makes the kept copy the local progress: false when none is kept.
    bool TakeKeptCopy();
    /// The account's copy became the save since the game launched.
    bool HasTakenCopy() const { return _copyTaken; }

private:
    Task<bool> ReadServerCopy(CancellationToken token);
    /// The copy of `userId`'s account becomes the save: the purchases that the save holds and the copy lacks are
    /// owed.
    void TakeCopy(const Ref<ProgressSystem::PlayerProgressModel>& model, const std::string& userId);
    /// The save is about to replace the server's copy whole, under `condition`: the purchases that the copy holds and
    /// the save lacks are owed. False when the copy could not be read, and nothing may go over it.
    Task<bool> OweWhatTheCopyHolds(std::string condition);
    /// The version of the copy that came, and the copy when it can be taken whole.
    Task<std::pair<std::optional<std::string>, Ref<ProgressSystem::PlayerProgressModel>>> ReadCopy();

    Ref<Core::Solo::SoloThread> _uploadSoloThread = New<Core::Solo::SoloThread>();
    bool _copyTaken = false;
    Inject<ProgressSystem::IProgressService> _progressService;
    Inject<ProgressSystem::ProgressMapperService> _progressMapperService;
    Inject<ProgressSystem::ProgressTransactionService> _progressTransactionService;
    Inject<ProgressSystem::IPurchasesProgress> _purchases;
    Inject<INakamaCommunicationService> _nakamaService;
};

}
