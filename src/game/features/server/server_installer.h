#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_save.h"
#include "game/pending/server.h"

namespace Pelagrin::Game::Features::Server {

/// The server kit of the global container: the client, the sign-in and the calls.
struct NakamaInstaller {
    static void Install(Container& container) {
        // A new start of the game signs in anew, with the settings it has now.
        ConnectionModel::Client = nullptr;
        ConnectionModel::Session = nullptr;
        InstallService<NakamaService>(container);
        InstallService<ServerMetaDataModel>(container);
        InstallRule<NakamaLoginService>(container);
        InstallService<NakamaDeviceLoginService>(container);
    }
};

/// The account's rules and the cloud save of a local container.
struct ServerCommunicationInstaller {
    static void Install(Container& container) {
        InstallService<PendingLoginPopupRule>(container);
        InstallRule<ServerLoginRule>(container);
        InstallService<PendingServerCompensationRule>(container);
        InstallService<ServerCloudSavesStatusService>(container);
        InstallService<ServerPersistenceService>(container);
        InstallService<ServerVersionConflictCheckService>(container);
    }
};

}
