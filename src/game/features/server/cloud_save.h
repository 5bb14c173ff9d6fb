#pragma once

#include "core/fsm/states.h"
#include "core/services/persistence_service.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_service.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/safe_prefs_delete_service.h"
#include "game/features/server/version_conflict_check_service.h"
#include "game/popups/update/update_popup.h"
#include "runtime/container.h"

#include <array>

namespace Mahjong::API {
class ILevelNumberProvider;
class IMahjongSequence;
class IMahjongSequenceManager;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
}
namespace Pelagrin::Game::Services {
class IAnalyticsService;
class ContentSerialNumberDefault;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IProgressService;
struct PlayerProgressModel;
class ProgressMapperService;
class ProgressTransactionService;
class IStoryDefaultRoadmapProgress;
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

    Ref<Core::Solo::ISoloThread> UploadSoloThread() override { return _uploadSoloThread; }
    Task<> SaveProgress(Core::Services::SaveScope scope) override;
    Task<bool> LoadProgress(CancellationToken token = {}) override;

    static bool UploadsHeld();
    static void SetUploadsHeld(bool held);
    /// The server's copy, of that version, may be the upload whose answer this device never had: loading it would
    /// lose what changed here since.
    static bool MayHoldOwnUpload(const std::string& serverVersion);

    /// The server's copy for a reload: none when it did not come or cannot be taken whole. Nothing of the save on
    /// the device changes, the version it was laid over included.
    Task<std::optional<FetchedCopy>> FetchServerCopy();
    /// Keeps the copy for the next start, which makes it the save once the game that played on the old one has ended.
    static void KeepForStart(FetchedCopy copy);
    /// Makes the kept copy the local progress: false when none is kept.
    bool TakeKeptCopy();

private:
    Task<bool> ReadServerCopy(CancellationToken token);
    /// The version of the copy that came, and the copy when it can be taken whole.
    Task<std::pair<std::optional<std::string>, Ref<ProgressSystem::PlayerProgressModel>>> ReadCopy();

    Ref<Core::Solo::SoloThread> _uploadSoloThread = New<Core::Solo::SoloThread>();
    Inject<ProgressSystem::IProgressService> _progressService;
    Inject<ProgressSystem::ProgressMapperService> _progressMapperService;
    Inject<ProgressSystem::ProgressTransactionService> _progressTransactionService;
    Inject<INakamaCommunicationService> _nakamaService;
};

/// The server's summary of its copy, as "read_storage_info_objects" answers it.
struct StorageObjectInfoModel {
    std::string Collection;
    std::string Value;
    std::string Version;
};

/// What the server's summary says of its copy. A stage or repair it does not name is none.
struct ProgressStorageInfoModel {
    int MahjongLevel = 0;
    std::string GameVersion;
    std::optional<std::string> LastRepairId;
    std::optional<std::string> ActiveStageId;
};

/// Compares the device's save with the server's at start.
class ServerCloudSavesStatusService final : public CloudSavesStatusService {
public:
    Task<CanLoadStatus> GetCanLoadStatus() override;

    /// None when the server gave no readable summary.
    Task<std::optional<std::vector<StorageObjectInfoModel>>> GetStorageObjectInfo();
    /// Which copy is fuller: the higher level, then the later active stage, then the later repair bought there.
    CanLoadStatus Prioritize(const std::vector<StorageObjectInfoModel>& infos);

private:
    /// One side against the other, the server's first.
    struct Comparison {
        const char* Name = "";
        int Remote = 0;
        int Local = 0;
    };
    using Comparisons = std::array<Comparison, 3>;

    Comparisons Compare(const std::optional<ProgressStorageInfoModel>& summary) const;
    void Report(const Comparisons& comparisons, const char* comparedBy, CanLoadStatus result);

    Inject<INakamaCommunicationService> _nakamaService;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<Services::ContentSerialNumberDefault> _serialNumbers;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
    Inject<IServerGlobalLoginService> _loginService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmap;
    Inject<IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
};

/// Before a level or a purchase, whether another device has saved since this one: the fuller copy wins. A flow
/// waits for the server's answer a moment only: past that it goes on, and what the check finds later (the server's
/// copy is fuller, or a newer game saved it) is settled when the next flow asks.
class ServerVersionConflictCheckService final : public VersionConflictCheckService {
public:
    static constexpr float AnswerGraceSeconds = 1;

    bool ShouldCheckVersionConflict() override { return true; }
    Task<VersionConflictResponse> CheckVersionConflict() override;

private:
    enum class Due { Nothing, Update, Reload };

    Task<VersionConflictResponse> Check();
    VersionConflictResponse Reload(FetchedCopy copy);

    std::optional<Task<VersionConflictResponse>> _check;
    /// Whether a flow still waits for the check under way.
    bool _isWaitedFor = false;
    Due _due = Due::Nothing;
    /// The server's fuller copy, in hand, that a due reload makes the save.
    std::optional<FetchedCopy> _dueCopy;
    Inject<ServerCloudSavesStatusService> _statusService;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<ServerPersistenceService> _serverPersistence;
    Inject<INakamaCommunicationService> _nakamaService;
    Inject<IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
    Inject<Core::FSM::IStateMachine> _stateMachine;
};

/// Signs a new player in by device once the configured level is reached, and uploads the whole progress.
class ServerLoginRule final : public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;

private:
    Task<> Start();
    Task<bool> TryPerformLogin();
    void TryLoginAfterLevel(int level);
    /// A purchase is worth an account at once, whatever the level: the server keeps what was paid for.
    void LoginAfterPurchase();
    Task<> ForceLogin(std::string reason);
    void UnSubscribeLogin();

    Inject<IServerGlobalLoginService> _loginService;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<::Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
    Inject<Shop::IShopService> _shopService;
    Ref<::Mahjong::API::IMahjongSequence> _sequence;
    int _currentLevel = 0;
    bool _isLoggingIn = false;
    bool _isDone = false;
};

/// Wipes the preferences and the local save, and writes back the sign-in keys.
class ServerSafePrefsDeleteService final : public SafePrefsDeleteService {
public:
    void DeleteAllPrefsWithExceptions() override;

private:
    Inject<ProgressSystem::IProgressService> _progressService;
};

}
