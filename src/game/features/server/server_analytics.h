#pragma once

#include "game/features/server/account.h"
#include "platform/nakama/api.h"
#include "runtime/container.h"
#include "runtime/fields.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}

namespace Pelagrin::Game::Features::Server {

class IServerSocialLoginService;

/// A sign-in on a device that the account did not list. The old device's id is kept and sent as its hash only: the
/// id alone signs in to the account.
struct NewDeviceLoginAnalyticsModel {
    std::string OldDeviceId;
    std::string OldPlatform;

    bool operator==(const NewDeviceLoginAnalyticsModel&) const = default;

    FIELDS(OldDeviceId, OldPlatform);
};

/// Reports each social sign-in and sign-out once, and each sign-in on a new device once per old device.
class NakamaAnalyticsService final : public IInitializable {
public:
    static constexpr const char* LOGIN_ON_NEW_DEVICE_SENT_DATA = "LOGIN_ON_NEW_DEVICE_SENT_DATA";
    static constexpr const char* SOCIAL_LOGIN_SENT_DATA = "SOCIAL_LOGIN_SENT_DATA";
    static constexpr const char* SOCIAL_LOGOUT_SENT_DATA = "SOCIAL_LOGOUT_SENT_DATA";

    void Initialize() override;

    void LogSocialLogin(LoginServiceName name, const Platform::Nakama::Account& account);
    void LogSocialLogout(LoginServiceName name, const Platform::Nakama::Account& account);
    void CheckLoginOnNewDevice(const Platform::Nakama::Account& account);

private:
    Task<> CheckLoginOnStart();
    void LogSocial(const char* key, LoginServiceName name, const Platform::Nakama::Account& account, bool login);

    Inject<Services::IAnalyticsService> _analytics;
    Inject<Services::IContextAnalytics> _context;
    InjectAll<IServerSocialLoginService> _services;
};

}
