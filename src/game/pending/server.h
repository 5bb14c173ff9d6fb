#pragma once

#include "core/extensions/container_extensions.h"
#include "core/services/persistence_service.h"
#include "core/solo/solo_thread.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/login_popup_rule.h"
#include "game/features/server/safe_prefs_delete_service.h"
#include "game/features/server/server_notifications.h"
#include "game/features/server/version_conflict_check_service.h"
#include "runtime/inject.h"
#include "runtime/preferences.h"

/// There is no game server yet: nobody signs in, and the save on the device is the only one.
namespace Pelagrin::Game::Features::Server {

class PendingCloudSavesStatusService final : public CloudSavesStatusService {
public:
    Task<CanLoadStatus> GetCanLoadStatus() override { return FromResult(CanLoadStatus::Equal); }
};

class PendingVersionConflictCheckService final : public VersionConflictCheckService {
public:
    bool ShouldCheckVersionConflict() override { return false; }
    Task<VersionConflictResponse> CheckVersionConflict() override { return FromResult(VersionConflictResponse::Ok); }
};

class PendingServerCompensationRule final : public ServerCompensationRule {
public:
    Task<> RetrieveNotifications() override { return {}; }
};

class PendingAccountDeletionRule final : public AccountDeletionRule {
public:
    Task<> RetrieveNotifications() override { return {}; }
};

class PendingServerPersistenceService final : public Core::Services::IPersistenceService {
public:
    Ref<Core::Solo::ISoloThread> UploadSoloThread() override { return _uploadSoloThread; }
    Task<> SaveProgress(bool, bool) override { return {}; }
    Task<bool> LoadProgress() override { return FromResult(false); }

private:
    Ref<Core::Solo::SoloThread> _uploadSoloThread = New<Core::Solo::SoloThread>();
};

/// With nobody signed in, there are no sign-in keys to keep.
class PendingSafePrefsDeleteService final : public SafePrefsDeleteService {
public:
    void DeleteAllPrefsWithExceptions() override {
        Preferences::DeleteAll();
        _progressService->WipeProgress();
        // Some records save as they clear, which would make the next start no first launch.
        Preferences::DeleteAll();
    }

private:
    Inject<ProgressSystem::IProgressService> _progressService;
};

class PendingLoginPopupRule final : public ILoginPopupRule {
public:
    bool IsSignInAvailable() const override { return false; }
    Task<bool> StartLoginPopupFlow() override { return FromResult(false); }
};

struct PendingServerCommunicationInstaller {
    static void Install(Container& container) {
        InstallService<PendingLoginPopupRule>(container);
        InstallService<PendingVersionConflictCheckService>(container);
        InstallService<PendingServerCompensationRule>(container);
    }
};

}
