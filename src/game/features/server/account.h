#pragma once

#include "core/utilities/version_comparer_utility.h"
#include "game/features/server/connection_model.h"
#include "game/features/server/language_provider.h"
#include "game/features/server/nakama_service.h"
#include "platform/nakama/logger.h"
#include "runtime/enums.h"
#include "runtime/event.h"
#include "runtime/inject.h"

#include <map>

namespace Pelagrin::Game::Features::ProgressSystem {
class IPurchasesProgress;
}

/// The player's account on the game server: the client, the sign-in and the keys that keep it.
namespace Pelagrin::Game::Features::Server {

ENUM(LoginServiceName, None = 0, Google = 1, Apple = 2, Facebook = 3, DeviceId = 4);
ENUM(LoginServiceResponse, Success = 0, SuccessWithAccountSwitch = 1, NetworkError = 2, GeneralError = 3,
     OperationCanceled = 4, AccountAlreadyAuthorized = 5, VersionTooOldException = 6);

/// The account was last saved by a newer game; the session has been dropped.
struct VersionTooOldException : std::runtime_error {
    VersionTooOldException() : runtime_error("The account was saved by a newer version of the game") {}
};
/// The identity belongs to another account.
struct AccountAlreadyInUseException : std::runtime_error {
    using runtime_error::runtime_error;
};
/// The server could not be reached: it is down, or the network is. Nothing was signed in, and a later try may work.
struct ServerUnreachableException : std::runtime_error {
    using runtime_error::runtime_error;
};

/// Whether a server call failed for want of the server: no answer came, or one saying it is unavailable.
bool IsServerUnreachable(const std::exception& error);

/// The game's version, as the account and the server's copy record the game that last saved them.
std::string GameVersion();
/// How the game that last saved the account stands to this one, by the version that the account keeps. None when it
/// keeps none, or a text that is no version: that is damage, logged and left out, and only a newer version blocks.
std::optional<Core::Utilities::VersionEquality> CompareWithThisGame(std::string_view stored);

/// The client library's own lines, under the server's category.
class NakamaDebugLogger final : public Platform::Nakama::ILogger {
public:
    void DebugFormat(std::string_view text) override;
    void InfoFormat(std::string_view text) override;
    void WarnFormat(std::string_view text) override;
    void ErrorFormat(std::string_view text) override;
};

/// The files kept beside the save, outside its database: the device's identifier and the key that seals the sign-in
/// keys. Without a save folder both live in memory only.
struct AccountFiles {
    static constexpr const char* DEVICE_ID_FILE = "device_id";
    static constexpr const char* KEY_FILE = "account.key";

    /// What became of a device identifier that was there before.
    enum class Trouble {
        None,
        /// What stood in its place could not be read, and was set aside: this device has a new identifier.
        MadeAnew,
        /// It can't be written, and lasts this session only.
        NotKept,
    };

    /// Random, made on first use and kept from then on.
    static std::string DeviceId();
    /// Known once `DeviceId` has been read.
    static Trouble DeviceIdTrouble();
    /// Whether this device has had an identifier: it then signed in once, and its account may still be there.
    static bool HasDeviceId();
    /// Encrypts a sign-in key for the preferences, so that the save alone never gives the account away.
    static std::string Seal(std::string_view plain);
    /// None when the text was not sealed with this device's key or was changed.
    static std::optional<std::string> Open(std::string_view sealed);
    /// Forgets what is held in memory, as a new run of the game would.
    static void ResetForTests();
};

/// Sign-in keys in the preferences, sealed. They never reach a log.
struct SignInKeys {
    static void Set(std::string_view key, std::string_view value);
    /// The empty text when absent or unreadable.
    static std::string Get(std::string_view key);
};

/// Makes the one client from the server settings, once; a failure is logged and the game stays offline.
void MakeServerClient();

/// The facade of the server calls: each checks the network and the session, logs a failure under the server's
/// category, and answers what the server said or why it said nothing.
class NakamaService final : public INakamaCommunicationService {
public:
    Task<ServerAnswer<std::string>> CallRpc(std::string id, std::string payload) override;
    Task<ServerAnswer<>> UpdateProfile(std::string location, std::optional<std::string> newNickname) override;
    Task<ServerAnswer<std::string>> UploadStorageObject(Platform::Nakama::WriteStorageObject object) override;
    Task<ServerAnswer<std::optional<StorageObjectModel>>>
    LoadStorageObject(Platform::Nakama::StorageObjectId id) override;
    Task<ServerAnswer<>> DeleteProgress(Platform::Nakama::StorageObjectId id) override;
    Task<ServerAnswer<std::vector<Platform::Nakama::Notification>>> ListNotifications() override;
    Task<ServerAnswer<>> DeleteNotifications(std::vector<std::string> ids) override;

    static bool IsReachable();

private:
    static Task<std::vector<Platform::Nakama::Notification>> PruneNotifications(Ref<Platform::Nakama::Session> session);
};

/// What every sign-in sends: the device and the game.
class ServerMetaDataModel final : public virtual Object {
public:
    Platform::Nakama::Variables Data() const;

private:
    InjectOptional<ILanguageProvider> _languageProvider;
};

/// The sign-in by the device's identifier, which a player has before choosing any other.
class NakamaDeviceLoginService final : public virtual Object {
public:
    static constexpr const char* IS_LOGGED_IN_KEY = "IsLoggedInDeviceId";

    bool IsLoggedIn() const;
    /// The session, or none when the server did not give one. Throws `VersionTooOldException`,
    /// `AccountAlreadyInUseException` and `ServerUnreachableException`: the first also when the device's account is
    /// another than `onlyUser`.
    Task<Ref<Platform::Nakama::Session>> TryLogin(bool createAccountIfDoesntExist, std::string onlyUser = {});

private:
    Task<> Finish();

    Inject<ServerMetaDataModel> _metaData;
};

/// Owns the session: restores it at start, signs in with a method and keeps the session's keys.
class IServerGlobalLoginService : public virtual Object {
public:
    /// A sign-in or a restore has made a session current: once for each new session, and not for a check that only
    /// refreshes it. It carries nothing, since the session's tokens are credentials.
    Event<> OnSessionUpdated;

    /// Whether a usable session exists at the end. Throws `VersionTooOldException`.
    virtual Task<bool> PerformInstantLogin() = 0;
    /// An identity that belongs to another account switches to that account, and the device, signed in to an
    /// account that another device owns, switches to its own: `SuccessWithAccountSwitch`.
    virtual Task<LoginServiceResponse> ForceLoginService(LoginServiceName name, bool createAccountIfDoesntExist) = 0;
    /// Signs out of one method; without another, the device's account takes over.
    virtual Task<LoginServiceResponse> Logout(LoginServiceName name) = 0;
    virtual bool IsServiceLoggedIn(LoginServiceName name) const = 0;
    virtual void ReinitializeLoggedInServicesList() = 0;
    /// Signs out of every method but those named, ends the session here and on the server, and forgets its keys.
    virtual Task<> LogoutEverything(std::vector<LoginServiceName> except = {}) = 0;
};

class IServerSocialLoginService;

class NakamaLoginService final : public IServerGlobalLoginService {
public:
    static constexpr const char* AUTH_TOKEN_KEY = "NakamaAuthToken";
    static constexpr const char* REFRESH_TOKEN_KEY = "NakamaRefreshToken";

    /// The pauses between new sign-ins while they find the server out of reach: each is twice the one before.
    static constexpr float FIRST_RENEWAL_PAUSE_SECONDS = 5;
    static constexpr float LONGEST_RENEWAL_PAUSE_SECONDS = 300;

    NakamaLoginService();

    Task<bool> PerformInstantLogin() override;
    Task<LoginServiceResponse> ForceLoginService(LoginServiceName name, bool createAccountIfDoesntExist) override;
    Task<LoginServiceResponse> Logout(LoginServiceName name) override;
    bool IsServiceLoggedIn(LoginServiceName name) const override;
    void ReinitializeLoggedInServicesList() override;
    Task<> LogoutEverything(std::vector<LoginServiceName> except = {}) override;

    /// The preferences that a wipe of the save keeps.
    static std::vector<std::string> SaveKeys();

private:
    /// How a new sign-in after a refusal ended.
    enum class Renewal { SignedIn, Refused, Unreachable };

    void SetSession(Ref<Platform::Nakama::Session> session);
    void UndoASwitchCutOff();
    /// Signs in silently with every method that says it is signed in, the device last, keeping only sessions of
    /// `onlyUser` (the device's of `deviceOnlyUser`) when one is named. False when one of them could not reach the
    /// server.
    Task<bool> SignInWithSignedInMethods(std::string onlyUser = {}, std::string deviceOnlyUser = {});
    Task<bool> InstantLoginWithDevice(std::string onlyUser);
    Task<bool> InstantLoginUsingService(Ref<IServerSocialLoginService> service, std::string onlyUser);
    void SignInAgainAfter(const Ref<Platform::Nakama::Session>& refused, const CompletionSource<bool>& renewed);
    Task<> Renew(Ref<Platform::Nakama::Session> refused, CompletionSource<bool> renewed);
    Task<Renewal> SignInAgain(Ref<Platform::Nakama::Session> refused);
    Task<> RetryRenewal(Ref<Platform::Nakama::Session> refused);
    /// A method's sign-in, and the session it gave; nothing is kept of it yet.
    struct SignedIn {
        LoginServiceResponse Response = LoginServiceResponse::GeneralError;
        Ref<Platform::Nakama::Session> Session;
    };
    Task<SignedIn> SignInWith(Ref<IServerSocialLoginService> service, bool silent, bool createAccountIfDoesntExist);
    Task<SignedIn> SignInWithDevice(bool createAccountIfDoesntExist);
    Task<LoginServiceResponse> TryLogin(Ref<IServerSocialLoginService> service, bool silent,
                                        bool createAccountIfDoesntExist);
    Task<LoginServiceResponse> TryDeviceLogin(bool createAccountIfDoesntExist);
    /// Leaves the account signed in for the one that `method` signs in to, with no session current; the method's
    /// session is taken first, and only then is the account left. Answers `SuccessWithAccountSwitch`, or the
    /// method's failure, after which the player is where they were, with the session of before.
    Task<LoginServiceResponse> SwitchTo(LoginServiceName method, bool createAccountIfDoesntExist);
    /// The account of `left` gives way to `entered`: its session is kept first, so that a start after a kill finds the
    /// account entered, then the methods other than `method` sign out and `left` ends on the server.
    Task<> Enter(Ref<Platform::Nakama::Session> entered, Ref<Platform::Nakama::Session> left, LoginServiceName method);
    /// Signs out of every method but those named.
    Task<> SignOutOfTheOtherMethods(std::vector<LoginServiceName> except);
    Ref<IServerSocialLoginService> Social(LoginServiceName name) const;
    void AddLoggedInService(LoginServiceName name);

    std::vector<LoginServiceName> _loggedInServices;
    /// Whether this run has looked for a switch that a kill cut off.
    bool _startChecked = false;
    /// The session last told of: a method may hand back the session that was current already.
    Ref<Platform::Nakama::Session> _announced;
    /// The sign-ins under way: the start's and the player's make their own sessions, so a refusal meanwhile brings
    /// none.
    int _signingIn = 0;
    bool _renewing = false;
    bool _retryingRenewal = false;
    /// Whether a method of the sign-in under way signed in to another account than the one it was to renew.
    bool _metAnotherUser = false;
    /// The user whose session no method gives back: until the player signs in again, or out, the device's account
    /// does not take its place.
    std::string _lostUser;
    float _renewalPause = 0;
    /// Before this real time, a refusal brings no new sign-in: the last one found no server, or was refused.
    double _renewAfter = 0;
    Inject<NakamaDeviceLoginService> _deviceLogin;
    InjectAll<IServerSocialLoginService> _socialServices;
    InjectLazy<ProgressSystem::IPurchasesProgress> _purchases;
};

}
