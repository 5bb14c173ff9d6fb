#pragma once

#include "core/extensions/container_extensions.h"
#include "core/services/persistence_service.h"
#include "core/solo/solo_thread.h"
#include "game/features/progress_system/progress_service.h"
#include "game/pending/sign_in.h"
#include "runtime/enums.h"
#include "runtime/inject.h"
#include "runtime/preferences.h"

/// There is no game server yet: nobody signs in, and the save on the device is the only one.
namespace Pelagrin::Game::Features::Server {

ENUM(CanLoadStatus, MustLoad = 0, Equal = 1, MustUpload = 2);

class CloudSavesStatusService : public virtual Object {
public:
    virtual Task<CanLoadStatus> GetCanLoadStatus() { return FromResult(CanLoadStatus::Equal); }
};

ENUM(VersionConflictResponse, Ok = 0, MustReload = 1);

class VersionConflictCheckService : public virtual Object {
public:
    virtual bool ShouldCheckVersionConflict() { return false; }
    virtual Task<VersionConflictResponse> CheckVersionConflict() { return FromResult(VersionConflictResponse::Ok); }
};

class ServerCompensationRule : public virtual Object {
public:
    virtual Task<> RetrieveNotifications() { return {}; }
};

class AccountDeletionRule final : public Object {
public:
    Task<> RetrieveNotifications() { return {}; }
};

class ServerPersistenceService final : public Core::Services::IPersistenceService {
public:
    Ref<Core::Solo::ISoloThread> UploadSoloThread() override { return _uploadSoloThread; }
    Task<> SaveProgress(bool, bool) override { return {}; }
    Task<bool> LoadProgress() override { return FromResult(false); }

private:
    Ref<Core::Solo::SoloThread> _uploadSoloThread = New<Core::Solo::SoloThread>();
};

class SafePrefsDeleteService final : public Object {
public:
    /// The exceptions will be the sign-in keys.
    void DeleteAllPrefsWithExceptions() {
        Preferences::DeleteAll();
        _progressService->WipeProgress();
        // Some records save as they clear, which would make the next start no first launch.
        Preferences::DeleteAll();
    }

private:
    Inject<ProgressSystem::IProgressService> _progressService;
};

struct ServerCommunicationInstaller {
    static void Install(Container& container) {
        InstallService<ILoginPopupRule>(container);
        InstallService<VersionConflictCheckService>(container);
        InstallService<ServerCompensationRule>(container);
    }
};

}
