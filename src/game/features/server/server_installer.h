#pragma once

#include "core/data/remote/service_config.h"
#include "core/extensions/container_extensions.h"
#include "core/services/norva_config_service.h"
#include "game/features/server/account.h"
#include "game/features/server/apple_login.h"
#include "game/features/server/cheat_login.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/hex_bytes.h"
#include "game/features/server/login_popup_rule.h"
#include "game/features/server/network_reachability.h"
#include "game/features/server/server_analytics.h"
#include "game/features/server/server_login_rule.h"
#include "game/features/server/server_notifications.h"
#include "game/features/server/social_login.h"
#include "game/features/server/trailing_upload.h"
#include "game/features/server/version_conflict_check_service.h"
#include "platform/platform_settings.h"

namespace Pelagrin::Game::Features::Server {

/// The server kit of the global container: the client, the sign-in and the calls.
struct NakamaInstaller {
    static void Install(Container& container) {
        // A new start of the game signs in anew, with the settings it has now.
        ConnectionModel::Client = nullptr;
        ConnectionModel::Session = nullptr;
        ConnectionModel::Socket = nullptr;
        // The sign-in makes the device's id and seals its tokens with random bytes.
        PrepareRandomBytes();
        InstallService<NakamaService>(container);
        InstallRule<NetworkReachabilityService>(container);
        InstallService<ServerMetaDataModel>(container);
        const auto platform = container.Resolve<Platform::PlatformSettings>();
        // The editor signs in to Google with a developer's account; only one Google method may be bound.
        if (platform->RunsAsEditor())
            InstallService<CheatGoogleLoginService>(container);
        else
            InstallService<NakamaGoogleLoginService>(container);
        // Sign in with Apple is the iPhone's alone.
        if (platform->Platform == Platform::RuntimePlatform::IPhonePlayer)
            InstallService<NakamaAppleLoginService>(container);
        InstallRule<NakamaLoginService>(container);
        InstallService<CheatLoginService>(container);
        InstallService<NakamaDeviceLoginService>(container);
    }
};

/// The account's rules and the cloud save of a local container.
struct ServerCommunicationInstaller {
    static void Install(Container& container) {
        InstallService<AuthDataBackUp>(container);
        InstallService<GuestAccountBackupService>(container);
        InstallLoginPopupRule(container);
        InstallRule<ServerLoginRule>(container);
        InstallRule<NakamaAnalyticsService>(container);
        InstallService<ServerCompensationRule>(container);
        if (container.Resolve<Core::Services::INorvaConfigService>()->GetServiceConfig().IsSocketEnabled) {
            InstallRule<SocketNotificationsListener>(container);
            InstallService<CompensationPersistenceService>(container);
            InstallService<PlayerConnectedNotificationHandler>(container);
        }
        InstallService<ServerCloudSavesStatusService>(container);
        InstallService<ServerPersistenceService>(container);
        InstallService<ServerVersionConflictCheckService>(container);
        InstallRule<TrailingUploadRule>(container);
    }
};

}
