#pragma once

#include "game/features/server/social_login.h"

namespace Pelagrin::Platform::Nakama {
class ServerSettings;
}

/// The editor's sign-in: developers' accounts from the server settings in place of the methods' own dialogs.
namespace Pelagrin::Game::Features::Server {

/// What the login popup signs in with when the game runs as the editor.
class IGlobalCheatLoginService : public virtual Object {
public:
    /// `GeneralError` for a method without a debug provider or a developer's account.
    virtual Task<LoginServiceResponse> ForceLoginService(LoginServiceName loginServiceName) = 0;
};

/// A method that signs in with a given identity token instead of asking the player.
class ISocialCheatLoginService : public virtual Object {
public:
    virtual LoginServiceName Name() const = 0;
    /// With the method's developer's account when `id` is none.
    virtual Task<Ref<Platform::Nakama::Session>> Login(bool createAccountIfDoesntExist,
                                                       std::optional<std::string> id) = 0;
};

class CheatLoginService final : public IGlobalCheatLoginService {
public:
    CheatLoginService();

    Task<LoginServiceResponse> ForceLoginService(LoginServiceName loginServiceName) override;

private:
    Inject<IServerGlobalLoginService> _globalLoginService;
    Inject<Platform::Nakama::ServerSettings> _serverConfig;
    InjectAll<ISocialCheatLoginService> _providers;
    std::map<LoginServiceName, std::string> _cheatAccounts;
    std::map<LoginServiceName, Ref<ISocialCheatLoginService>> _cheatLoginServices;
};

/// The Google method without Google: it signs in with the developer's Google account of the server settings. Bound
/// in the real method's place when the game runs as the editor.
class CheatGoogleLoginService final : public TokenLoginServiceBase, public ISocialCheatLoginService {
public:
    static constexpr const char* IS_LOGGED_IN_KEY = "GoogleIsLoggedIn";

    CheatGoogleLoginService();

    LoginServiceName Name() const override { return LoginServiceName::Google; }
    bool IsLoggedIn() const override;
    Task<Ref<Platform::Nakama::Session>> TryLogin(bool createAccountIfDoesntExist) override;
    Task<Ref<Platform::Nakama::Session>> TrySilentLogin(bool createAccountIfDoesntExist) override;
    Task<> TrySignOut() override;
    std::map<std::string, SaveKeyType> GetSaveKeys() const override;
    Task<Ref<Platform::Nakama::Session>> Login(bool createAccountIfDoesntExist, std::optional<std::string> id) override;

private:
    std::string_view ClassName() const override { return "CheatGoogleLoginService"; }

    Inject<Platform::Nakama::ServerSettings> _serverConfig;
    std::string _cheatAccount;
};

/// The developers' accounts of the server settings by method; a method named twice is an error.
std::map<LoginServiceName, std::string> CheatAccountsOf(const Platform::Nakama::ServerSettings& settings);

}
