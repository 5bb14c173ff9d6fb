#pragma once

#include "core/services/persistence_service.h"
#include "game/features/server/account.h"
#include "game/popups/update/update_popup.h"
#include "platform/google_sign_in.h"

namespace Pelagrin::Game::Features::Player {
class INicknameService;
}

/// Signing in with an identity of Google or Apple, on top of the device's.
namespace Pelagrin::Game::Features::Server {

class ServerVersionConflictCheckService;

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
    /// `AccountAlreadyInUseException`, `OperationCancelled` when the player cancels, `GeneralLoginError`, and
    /// `ServerUnreachableException`, after which the method is signed in no more than it was before.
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

/// A method's preferences as they were, to put back after a sign-in that never reached the server.
class KeptSignInPreferences {
public:
    explicit KeptSignInPreferences(const std::map<std::string, SaveKeyType>& keys);
    void PutBack() const;

private:
    struct Kept {
        std::string Key;
        SaveKeyType Type = SaveKeyType::Text;
        bool Present = false;
        std::string Text;
        int Integer = 0;
    };
    std::vector<Kept> _kept;
};

/// What the methods that sign in with an identity token share: the server's sign-in or link, and the account's
/// update that follows.
class TokenLoginServiceBase : public IServerSocialLoginService {
protected:
    /// Whether a session that the server no longer takes counts: the debug sign-in takes the session as it is. With
    /// `SignedIn`, the identity is the one already signed in here: a kept session that the server no longer takes
    /// (a server started again forgets its sessions) gives way to the identity's own sign-in, not to a link.
    enum class SessionCheck { Usable, Present, SignedIn };

    /// Signs in with the token, or links its identity to the account signed in; `identityId` is its id with the
    /// method. The session, or none; throws `VersionTooOldException`, `AccountAlreadyInUseException` and
    /// `ServerUnreachableException`.
    Task<Ref<Platform::Nakama::Session>> LoginWithToken(std::string token, std::string identityId,
                                                        bool createAccountIfDoesntExist, SessionCheck check);
    /// The name in the log lines.
    virtual std::string_view ClassName() const = 0;

    /// "[ClassName] line", under the server's category.
    void LogInfo(std::string_view line) const;
    void LogError(std::string_view line) const;
    /// A server out of reach, or one that answered a refusal or a failure of its own, is a warning; any other failure
    /// an error.
    void LogFailure(const std::exception& error) const;

    Inject<ServerMetaDataModel> _metaDataModel;
    InjectOptional<Player::INicknameService> _nicknameService;

private:
    Task<> Finish();
    std::string LinkedId(const Platform::Nakama::Account& account) const;
};

class NakamaGoogleLoginService final : public TokenLoginServiceBase {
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
    std::string_view ClassName() const override { return "NakamaGoogleLoginService"; }
    Task<> SignInGoogle(bool isSilent);
    void OnSuccessfulLogin(const std::string& idToken);
    Task<Ref<Platform::Nakama::Session>> LoginToNakama(bool createAccountIfDoesntExist, SessionCheck check);

    Inject<Platform::IGoogleSignIn> _google;
};

/// Keeps a copy of every sign-in preference before a sign-in, to put back when it goes wrong.
class AuthDataBackUp final : public virtual Object {
public:
    static constexpr const char* BACKUP_KEY = "AuthDataBackUpKey";

    void Store();
    void Restore();
    /// Every sign-in method's keys as they stand, as `Store` keeps them.
    std::string Snapshot() const;
    /// Writes back the keys of a snapshot, and nothing else; false when it can't be read.
    static bool PutBack(const std::string& snapshot);

private:
    /// Signs in again with the restored keys; an account that a newer game saved blocks the game for the update, as
    /// at the start.
    Task<> SignInAgain();

    InjectAll<IServerSocialLoginService> _services;
    Inject<IServerGlobalLoginService> _login;
    Inject<Popups::UpdateBlocker> _updateBlocker;
};

/// Where the whole save stands with the account signed in, before the device links an identity to it or leaves it.
/// `Whole`: the account's copy is known to hold the device's progress, the save gone up over it or that copy the
/// fuller one, in hand. `NoSession`: there was none to save with (a lapsed sign-in); `NewerGame`: a newer game has
/// used the account, which gets nothing. `NotSaved`: the account could not be read, or its copy is not known to
/// hold the save (an upload or a comparison refused, cut or unanswered): the device must not leave it now.
ENUM(AccountSaved, Whole = 0, NoSession = 1, NewerGame = 2, NotSaved = 3);

/// Gives a player without a session a device account, with the whole progress on it, before another sign-in.
class GuestAccountBackupService final : public virtual Object {
public:
    static constexpr int ACCOUNT_READ_TRIES = 3;
    static constexpr float ACCOUNT_READ_PAUSE_SECONDS = 1;

    /// With a session, `SaveToTheAccountSignedIn`; without one, a device account that takes the whole save.
    Task<AccountSaved> TryBackupGuestAccount();
    /// The whole save goes to the account signed in, unless a newer game has used that account. A server failing on
    /// its side to read the account is asked again a few times.
    Task<AccountSaved> SaveToTheAccountSignedIn();
    /// The whole save to the account signed in, over the version of the copy this device last saw. When the server
    /// holds another (an upload of this device's own whose answer was lost, or another device's), the two are
    /// compared as before a level: the fuller save goes up over it, and nothing of a fuller copy is overwritten; a
    /// fuller copy is kept in hand, for the game to go on from (`ServerVersionConflictCheckService::TakeDueReload`).
    /// Answers what became of the save, as `ServerVersionConflictCheckService::CheckBehindThePlayer` does.
    Task<Core::Services::SaveOutcome> UploadTheWholeSave();
    /// Whether the account's copy holds the save after an upload that answered `outcome`: it went up, or the copy is
    /// the fuller one, in hand.
    static bool HoldsTheSave(Core::Services::SaveOutcome outcome);

private:
    Inject<IServerGlobalLoginService> _login;
    Inject<Core::Services::IPersistenceService> _persistence;
    InjectLazy<ServerVersionConflictCheckService> _versionCheck;
};

}
