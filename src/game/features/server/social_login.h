#pragma once

#include "game/features/server/account.h"
#include "platform/google_sign_in.h"

namespace Pelagrin::Game::Features::Player {
class INicknameService;
}

namespace Pelagrin::Core::Services {
class IPersistenceService;
}

/// Signing in with an identity of Google or Apple, on top of the device's.
namespace Pelagrin::Game::Features::Server {

/// The kind of a preference that a sign-in method keeps.
ENUM(SaveKeyType, Text, Integer);

/// A sign-in method other than the device's.
class IServerSocialLoginService : public virtual Object {
public:
    /// With the server's record of the account, fetched for the session.
    Event<const Platform::Nakama::Account&> OnLoggedInAccount;
    Event<const Platform::Nakama::Account&> OnLoggedOutAccount;

    virtual LoginServiceName Name() const = 0;
    virtual bool IsLoggedIn() const = 0;
    /// Shows the method's own dialog. The session, or none; throws `VersionTooOldException`,
    /// `AccountAlreadyInUseException`, `OperationCancelled` when the player cancels, and `GeneralLoginError`.
    virtual Task<Ref<Platform::Nakama::Session>> TryLogin(bool createAccountIfDoesntExist) = 0;
    /// The same with the identity signed in last, and no dialog.
    virtual Task<Ref<Platform::Nakama::Session>> TrySilentLogin(bool createAccountIfDoesntExist) = 0;
    virtual Task<> TrySignOut() = 0;
    /// The preferences the method keeps, which a backup copies and a wipe keeps.
    virtual std::map<std::string, SaveKeyType> GetSaveKeys() const = 0;
};

/// The method could not sign in, for a reason the player can do nothing about.
struct GeneralLoginError : std::runtime_error {
    using runtime_error::runtime_error;
};

class NakamaGoogleLoginService final : public IServerSocialLoginService {
public:
    static constexpr const char* GOOGLE_ID_KEY = "GoogleId";
    static constexpr const char* ID_TOKEN_KEY = "IdToken";
    static constexpr const char* LOGGED_IN_KEY = "GoogleLoggedIn";

    LoginServiceName Name() const override { return LoginServiceName::Google; }
    bool IsLoggedIn() const override;
    Task<Ref<Platform::Nakama::Session>> TryLogin(bool createAccountIfDoesntExist) override;
    Task<Ref<Platform::Nakama::Session>> TrySilentLogin(bool createAccountIfDoesntExist) override;
    Task<> TrySignOut() override;
    std::map<std::string, SaveKeyType> GetSaveKeys() const override;

private:
    Task<> SignInGoogle(bool isSilent);
    void OnSuccessfulLogin(const std::string& idToken);
    Task<Ref<Platform::Nakama::Session>> LoginToNakama(bool createAccountIfDoesntExist);
    Task<> Finish();

    Inject<ServerMetaDataModel> _metaDataModel;
    InjectOptional<Player::INicknameService> _nicknameService;
    Inject<Platform::IGoogleSignIn> _google;
};

/// Keeps a copy of every sign-in preference before a sign-in, to put back when it goes wrong.
class AuthDataBackUp final : public virtual Object {
public:
    static constexpr const char* BACKUP_KEY = "AuthDataBackUpKey";

    void Store();
    void Restore();

private:
    InjectAll<IServerSocialLoginService> _services;
    Inject<IServerGlobalLoginService> _login;
};

/// Gives a player without a session a device account, with the whole progress on it, before another sign-in.
class GuestAccountBackupService final : public virtual Object {
public:
    Task<> TryBackupGuestAccount();

private:
    Inject<IServerGlobalLoginService> _login;
    Inject<Core::Services::IPersistenceService> _persistence;
};

}
