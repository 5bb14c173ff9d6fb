#include "game/features/server/account.h"
#include "game/features/server/account_switch_record.h"
#include "game/features/server/apple_login.h"
#include "game/features/server/cheat_login.h"
#include "game/features/server/server_analytics.h"
#include "game/features/server/social_login.h"

#include "core/logging/log.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/shop_progress.h"
#include "platform/device.h"
#include "platform/nakama/server_error.h"
#include "platform/network.h"
#include "platform/platform_installer.h"
#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"

#include <algorithm>
#include <cctype>

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Utilities::VersionEquality;

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}

// The sign-in.

Variables ServerMetaDataModel::Data() const {
    const auto device = Platform::Get<Platform::IDevice>();
    const Platform::DeviceInfo info = device->Info();
    return {{"DeviceOS", info.OperatingSystem},
            {"DeviceModel", info.Model},
            {"GameVersion", GameVersion()},
            {"SystemLanguage",
             _languageProvider ? _languageProvider->GetCurrentSystemLanguage() : ToString(device->Language())}};
}

bool NakamaDeviceLoginService::IsLoggedIn() const {
    return Preferences::GetInt(IS_LOGGED_IN_KEY) == 1;
}

Task<Ref<Session>> NakamaDeviceLoginService::TryLogin(bool createAccountIfDoesntExist, std::string onlyUser) {
    const std::string deviceId = AccountFiles::DeviceId();
    if (!ConnectionModel::Client)
        co_return nullptr;
    const Ref<Client> client = ConnectionModel::Client;
    std::optional<std::string> unreachable;
    Ref<Session> authenticated;
    try {
        if (!co_await ConnectionModel::IsLoggedIn()) {
            authenticated =
                co_await client->AuthenticateDevice(deviceId, {}, createAccountIfDoesntExist, _metaData->Data());
        } else {
            const Account account = co_await client->GetAccount(ConnectionModel::Session);
            if (account.Devices.empty() || account.Devices.front().Id.empty())
                co_await client->LinkDevice(ConnectionModel::Session, deviceId);
            else if (EqualIgnoringCase(account.Devices.front().Id, deviceId))
                authenticated =
                    co_await client->AuthenticateDevice(deviceId, {}, createAccountIfDoesntExist, _metaData->Data());
            else
                throw ServerError(static_cast<int>(StatusCode::AlreadyExists), 409, "Another device owns the account");
        }
    } catch (const std::exception& error) {
        const auto* answered = dynamic_cast<const ServerError*>(&error);
        if (IsServerUnreachable(error)) {
            unreachable = error.what();
        } else if (answered) {
            Log::Server::Info("[NakamaDeviceLoginService] {0}", error.what());
            if (answered->Is(StatusCode::AlreadyExists))
                throw AccountAlreadyInUseException(error.what());
            co_return nullptr;
        } else {
            Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
            co_return nullptr;
        }
    }
    // No answer is no refusal: the caller hears that the server was out of reach.
    if (unreachable) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", *unreachable);
        throw ServerUnreachableException(*unreachable);
    }
    // The device's account is not the one this save plays on: nothing is done with its session, which would carry
    // this progress to an account the player did not sign in to.
    if (authenticated && !onlyUser.empty() && authenticated->UserId() != onlyUser) {
        Log::Server::Warn("[NakamaDeviceLoginService] The device signs in to {0}, not to the account signed in, {1}: "
                          "that session is not kept",
                          authenticated->UserId(), onlyUser);
        throw AccountAlreadyInUseException("The device belongs to another account than the one signed in");
    }
    if (authenticated)
        ConnectionModel::Session = authenticated;
    if (!ConnectionModel::Session)
        co_return nullptr;
    co_await Finish();
    Preferences::SetInt(IS_LOGGED_IN_KEY, 1);
    ConnectionModel::OnSessionConnected.Invoke();
    co_return ConnectionModel::Session;
}

Task<> NakamaDeviceLoginService::Finish() {
    const Ref<Client> client = ConnectionModel::Client;
    const Ref<Session> session = ConnectionModel::Session;
    std::optional<Account> account;
    try {
        account = co_await client->GetAccount(session);
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
    }
    const std::string location = account && account->User ? account->User->Location : std::string();
    if (CompareWithThisGame(location) == VersionEquality::Greater) {
        ConnectionModel::Session = nullptr;
        throw VersionTooOldException();
    }
    try {
        co_await client->UpdateAccount(session, {.Username = session->Username(),
                                                 .LangTag = _metaData->Data()["SystemLanguage"],
                                                 .Location = GameVersion()});
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
    }
}

NakamaLoginService::NakamaLoginService() {
    MakeServerClient();
    ConnectionModel::SignInAgain = {this, &NakamaLoginService::SignInAgainAfter};
}

void NakamaLoginService::SetSession(Ref<Session> session) {
    if (!session)
        return;
    // A session the game takes is the account the player plays on from now on.
    _lostUser.clear();
    ConnectionModel::Session = session;
    SignInKeys::Set(AUTH_TOKEN_KEY, session->AuthToken());
    SignInKeys::Set(REFRESH_TOKEN_KEY, session->RefreshToken());
    // In the same frame as its keys: a start after a kill then knows which account a switch under way entered, and
    // the save, whether the account entered takes it or its copy replaces it, no longer lists the purchases that stay
    // with the account left, so that no two accounts' copies list one.
    if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Entered(session->UserId()))
        _purchases->LeaveBehind(record->LeftWith);
    ConnectionModel::OnSessionConnected.Invoke();
    if (session != _announced) {
        _announced = session;
        OnSessionUpdated.Invoke();
    }
}

std::vector<std::string> NakamaLoginService::SaveKeys() {
    return {AUTH_TOKEN_KEY,
            REFRESH_TOKEN_KEY,
            NakamaDeviceLoginService::IS_LOGGED_IN_KEY,
            NakamaGoogleLoginService::GOOGLE_ID_KEY,
            NakamaGoogleLoginService::ID_TOKEN_KEY,
            NakamaGoogleLoginService::LOGGED_IN_KEY,
            NakamaAppleLoginService::SIGN_IN_KEY,
            NakamaAppleLoginService::APPLE_USER_ID_KEY,
            NakamaAppleLoginService::APPLE_IDENTITY_TOKEN_KEY,
            CheatGoogleLoginService::IS_LOGGED_IN_KEY,
            AuthDataBackUp::BACKUP_KEY,
            NakamaAnalyticsService::LOGIN_ON_NEW_DEVICE_SENT_DATA,
            NakamaAnalyticsService::SOCIAL_LOGIN_SENT_DATA,
            NakamaAnalyticsService::SOCIAL_LOGOUT_SENT_DATA,
            AccountSwitchRecord::KEY};
}

// A switch that a kill cut off before it had the other account's session never happened: the sign-in methods' keys
// go back to what they were, so that this start does not try the identity on its own.
void NakamaLoginService::UndoASwitchCutOff() {
    if (std::exchange(_startChecked, true))
        return;
    const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read();
    if (!record || !record->To.empty())
        return;
    Log::Server::Warn("[NakamaLoginService] A switch from {0} was cut off before it entered another account: it is "
                      "undone",
                      record->From);
    AuthDataBackUp::PutBack(record->Keys);
    AccountSwitchRecord::Clear();
    ReinitializeLoggedInServicesList();
}

Task<bool> NakamaLoginService::PerformInstantLogin() {
    UndoASwitchCutOff();
    ++_signingIn;
    const Finally done([this] { --_signingIn; });
    const std::string authToken = SignInKeys::Get(AUTH_TOKEN_KEY);
    if (!authToken.empty() && !ConnectionModel::Session) {
        try {
            SetSession(Session::Restore(authToken, SignInKeys::Get(REFRESH_TOKEN_KEY)));
            Log::Server::Info("[NakamaLoginService] Successfully restored session: {0}",
                              ConnectionModel::Session->Describe());
        } catch (const std::exception& error) {
            Log::Server::Warn("[NakamaLoginService] The kept session was unreadable: {0}", error.what());
        }
    }
    // The kept session is of the account the player plays on. When the server no longer takes it, the device's own
    // sign-in does not carry the player to the device's account (as when an identity's silent sign-in has lapsed on a
    // device that had switched to the identity's account): the game then keeps no session, as a renewal in play does.
    const std::string player = ConnectionModel::UserId();
    _metAnotherUser = false;
    co_await SignInWithSignedInMethods({}, player);
    const bool signedIn = co_await ConnectionModel::IsLoggedIn();
    if (!signedIn && _metAnotherUser && !player.empty() && ConnectionModel::UserId() == player) {
        ConnectionModel::Session = nullptr;
        _lostUser = player;
        Log::Server::Warn("[NakamaLoginService] No method signs in to {0} again: the progress waits on the device "
                          "until the player signs in",
                          player);
    }
    co_return signedIn;
}

Task<bool> NakamaLoginService::SignInWithSignedInMethods(std::string onlyUser, std::string deviceOnlyUser) {
    bool reached = true;
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items()) {
        if (service->IsLoggedIn())
            reached = co_await InstantLoginUsingService(service, onlyUser) && reached;
        else
            Log::Server::Info("[NakamaLoginService] {0} is not logged in...", ToString(service->Name()));
    }
    reached = co_await InstantLoginWithDevice(onlyUser.empty() ? deviceOnlyUser : onlyUser) && reached;
    co_return reached;
}

Task<bool> NakamaLoginService::InstantLoginUsingService(Ref<IServerSocialLoginService> service, std::string onlyUser) {
    const std::string name = ToString(service->Name());
    Log::Server::Info("[NakamaLoginService] Attempting to login using {0} login service...", name);
    const Ref<Session> before = ConnectionModel::Session;
    Ref<Session> session;
    try {
        session = co_await service->TrySilentLogin(false);
    } catch (const VersionTooOldException&) {
        throw;
    } catch (const ServerUnreachableException& error) {
        Log::Server::Warn("[NakamaLoginService] {0} could not reach the server: {1}", name, error.what());
        co_return false;
    } catch (const std::exception& error) {
        Log::Server::Error("[NakamaLoginService] {0}", error.what());
        co_return true;
    }
    if (!session) {
        Log::Server::Info("[NakamaLoginService] Failed to authenticated to {0} login service", name);
        co_return true;
    }
    if (!onlyUser.empty() && session->UserId() != onlyUser) {
        Log::Server::Warn("[NakamaLoginService] {0} signs in to {1}, not to the account signed in, {2}: that session "
                          "is not kept",
                          name, session->UserId(), onlyUser);
        ConnectionModel::Session = before;
        _metAnotherUser = true;
        co_return true;
    }
    SetSession(session);
    Log::Server::Info("[NakamaLoginService] Successfully authenticated to {0} login service", name);
    AddLoggedInService(service->Name());
    co_return true;
}

Task<bool> NakamaLoginService::InstantLoginWithDevice(std::string onlyUser) {
    // A save that was wiped has lost the flag, but the identifier beside it still finds the account.
    const bool signedInBefore =
        !Preferences::HasKey(NakamaDeviceLoginService::IS_LOGGED_IN_KEY) && AccountFiles::HasDeviceId();
    if (!_deviceLogin->IsLoggedIn() && !signedInBefore) {
        Log::Server::Info("[NakamaLoginService] DeviceId is not logged in...");
        co_return true;
    }
    try {
        SetSession(co_await _deviceLogin->TryLogin(false, onlyUser.empty() ? _lostUser : onlyUser));
    } catch (const VersionTooOldException&) {
        throw;
    } catch (const AccountAlreadyInUseException& error) {
        Log::Server::Warn("[NakamaLoginService] {0}", error.what());
        if (!onlyUser.empty())
            _metAnotherUser = true;
    } catch (const ServerUnreachableException& error) {
        Log::Server::Warn("[NakamaLoginService] {0}", error.what());
        co_return false;
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaLoginService] {0}", error.what());
    }
    co_return true;
}

// A new sign-in after a refusal.

void NakamaLoginService::SignInAgainAfter(const Ref<Session>& refused, const CompletionSource<bool>& renewed) {
    Renew(refused, renewed);
}

Task<> NakamaLoginService::Renew(Ref<Session> refused, CompletionSource<bool> renewed) {
    // One sign-in at a time: a refusal that comes while one runs shares its end.
    if (_renewing)
        co_await WaitWhile([this] { return _renewing; });
    if (ConnectionModel::Session != refused) {
        renewed.TrySet(ConnectionModel::Session != nullptr);
        co_return;
    }
    // A sign-in of the start's or the player's makes its own session; and after a sign-in that found no server, or
    // was refused, the next waits for its pause.
    if (_signingIn > 0 || FrameTime::Now(TimeKind::Real) < _renewAfter) {
        renewed.TrySet(false);
        co_return;
    }
    renewed.TrySet(co_await SignInAgain(refused) == Renewal::SignedIn);
}

Task<NakamaLoginService::Renewal> NakamaLoginService::SignInAgain(Ref<Session> refused) {
    _renewing = true;
    const Finally done([this] { _renewing = false; });
    Log::Server::Info("[NakamaLoginService] The server refused the session of {0}: signing in again",
                      refused->Describe());
    // Without a session, the methods sign in afresh rather than refresh the refused one; and only as the same user.
    ConnectionModel::Session = nullptr;
    _metAnotherUser = false;
    bool reached = true;
    bool tooOld = false;
    try {
        reached = co_await SignInWithSignedInMethods(refused->UserId());
    } catch (const VersionTooOldException&) {
        // The account was saved by a newer game: no session, until the next start asks for the update.
        Log::Server::Warn("[NakamaLoginService] The account was saved by a newer version of the game");
        tooOld = true;
    }
    if (ConnectionModel::Session) {
        _renewalPause = 0;
        _renewAfter = 0;
        Log::Server::Info("[NakamaLoginService] Signed in again: {0}", ConnectionModel::Session->Describe());
        co_return Renewal::SignedIn;
    }
    // What the methods sign in to now is another account: the game keeps no session, and its uploads wait, until
    // the player signs in again.
    if (_metAnotherUser && !tooOld) {
        _lostUser = refused->UserId();
        Log::Server::Warn("[NakamaLoginService] No method signs in to {0} again: the progress waits on the device "
                          "until the player signs in",
                          refused->Describe());
        co_return Renewal::Refused;
    }
    // The refused session stays, so that a refusal after the pause tries again.
    if (!tooOld)
        ConnectionModel::Session = refused;
    _renewalPause = std::clamp(_renewalPause * 2, FIRST_RENEWAL_PAUSE_SECONDS, LONGEST_RENEWAL_PAUSE_SECONDS);
    _renewAfter = FrameTime::Now(TimeKind::Real) + _renewalPause;
    Log::Server::Warn("[NakamaLoginService] No new session{0}; the next try in {1} s",
                      reached ? "" : ": the server is out of reach", _renewalPause);
    if (!reached && !tooOld && !_retryingRenewal)
        RetryRenewal(refused);
    co_return reached ? Renewal::Refused : Renewal::Unreachable;
}

// While the server is out of reach, the game tries again after each pause, with no call to wait for it.
Task<> NakamaLoginService::RetryRenewal(Ref<Session> refused) {
    _retryingRenewal = true;
    const Finally done([this] { _retryingRenewal = false; });
    while (ConnectionModel::Session == refused) {
        co_await Delay(static_cast<float>(std::max(_renewAfter - FrameTime::Now(TimeKind::Real), 0.0)), {},
                       TimeKind::Real);
        if (_renewing) {
            co_await WaitWhile([this] { return _renewing; });
            continue;
        }
        if (ConnectionModel::Session != refused || _signingIn > 0)
            co_return;
        if (FrameTime::Now(TimeKind::Real) < _renewAfter)
            continue;
        if (co_await SignInAgain(refused) != Renewal::Unreachable)
            co_return;
    }
}

Ref<IServerSocialLoginService> NakamaLoginService::Social(LoginServiceName name) const {
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items())
        if (service->Name() == name)
            return service;
    return nullptr;
}

void NakamaLoginService::AddLoggedInService(LoginServiceName name) {
    if (!IsServiceLoggedIn(name))
        _loggedInServices.push_back(name);
}

bool NakamaLoginService::IsServiceLoggedIn(LoginServiceName name) const {
    return std::find(_loggedInServices.begin(), _loggedInServices.end(), name) != _loggedInServices.end();
}

void NakamaLoginService::ReinitializeLoggedInServicesList() {
    _loggedInServices.clear();
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items())
        if (service->IsLoggedIn())
            _loggedInServices.push_back(service->Name());
    if (_deviceLogin->IsLoggedIn())
        _loggedInServices.push_back(LoginServiceName::DeviceId);
}

// A method's failures come back as answers; a sign-in that gave no session has not succeeded.
Task<NakamaLoginService::SignedIn> NakamaLoginService::SignInWith(Ref<IServerSocialLoginService> service, bool silent,
                                                                  bool createAccountIfDoesntExist) {
    const std::string name = ToString(service->Name());
    Ref<Session> session;
    LoginServiceResponse failure = LoginServiceResponse::Success;
    try {
        session = silent ? co_await service->TrySilentLogin(createAccountIfDoesntExist)
                         : co_await service->TryLogin(createAccountIfDoesntExist);
    } catch (const VersionTooOldException& error) {
        failure = LoginServiceResponse::VersionTooOldException;
    } catch (const AccountAlreadyInUseException&) {
        failure = LoginServiceResponse::AccountAlreadyAuthorized;
    } catch (const ServerUnreachableException&) {
        failure = LoginServiceResponse::NetworkError;
    } catch (const OperationCancelled&) {
        failure = LoginServiceResponse::OperationCanceled;
    } catch (const std::exception& error) {
        Log::Server::Error("[NakamaLoginService] Failed authenticating using: {0}. General error. {1}", name,
                           error.what());
        co_return SignedIn{};
    }
    if (failure != LoginServiceResponse::Success) {
        Log::Server::Info("[NakamaLoginService] Failed authenticating using: {0}. {1}", name, ToString(failure));
        co_return SignedIn{.Response = failure};
    }
    if (!session)
        co_return SignedIn{};
    co_return SignedIn{.Response = LoginServiceResponse::Success, .Session = session};
}

Task<NakamaLoginService::SignedIn> NakamaLoginService::SignInWithDevice(bool createAccountIfDoesntExist) {
    Ref<Session> session;
    try {
        session = co_await _deviceLogin->TryLogin(createAccountIfDoesntExist, _lostUser);
    } catch (const VersionTooOldException&) {
        co_return SignedIn{.Response = LoginServiceResponse::VersionTooOldException};
    } catch (const AccountAlreadyInUseException&) {
        co_return SignedIn{.Response = LoginServiceResponse::AccountAlreadyAuthorized};
    } catch (const ServerUnreachableException&) {
        co_return SignedIn{.Response = LoginServiceResponse::NetworkError};
    }
    // A sign-in that gave no session has not succeeded, whatever the method says.
    if (!session)
        co_return SignedIn{};
    co_return SignedIn{.Response = LoginServiceResponse::Success, .Session = session};
}

Task<LoginServiceResponse> NakamaLoginService::TryLogin(Ref<IServerSocialLoginService> service, bool silent,
                                                        bool createAccountIfDoesntExist) {
    const SignedIn signedIn = co_await SignInWith(service, silent, createAccountIfDoesntExist);
    SetSession(signedIn.Session);
    co_return signedIn.Response;
}

Task<LoginServiceResponse> NakamaLoginService::TryDeviceLogin(bool createAccountIfDoesntExist) {
    const SignedIn signedIn = co_await SignInWithDevice(createAccountIfDoesntExist);
    if (!signedIn.Session)
        co_return signedIn.Response;
    SetSession(signedIn.Session);
    AddLoggedInService(LoginServiceName::DeviceId);
    co_return LoginServiceResponse::Success;
}

Task<LoginServiceResponse> NakamaLoginService::ForceLoginService(LoginServiceName name,
                                                                 bool createAccountIfDoesntExist) {
    if (!NakamaService::IsReachable())
        co_return LoginServiceResponse::NetworkError;
    ++_signingIn;
    const Finally done([this] { --_signingIn; });
    if (name != LoginServiceName::DeviceId) {
        const Ref<IServerSocialLoginService> service = Social(name);
        if (!service)
            co_return LoginServiceResponse::GeneralError;
        const LoginServiceResponse first = co_await TryLogin(service, false, createAccountIfDoesntExist);
        if (first == LoginServiceResponse::Success)
            AddLoggedInService(name);
        if (first != LoginServiceResponse::AccountAlreadyAuthorized)
            co_return first;
        // The identity has an account of its own: leave this one for that.
        co_return co_await SwitchTo(name, createAccountIfDoesntExist);
    }
    const LoginServiceResponse first = co_await TryDeviceLogin(createAccountIfDoesntExist);
    // While a refused session waits to be renewed, the device's own account is no place to switch to: it is another
    // account than the one the player signed in to.
    if (first != LoginServiceResponse::AccountAlreadyAuthorized || !_lostUser.empty())
        co_return first;
    // The session is of an account that another device owns, the one of an identity signed out of here: leave it
    // for this device's own account, so that the progress played here is never laid over the other's.
    Log::Server::Info("[NakamaLoginService] The account signed in belongs to another device: switching to this one's");
    co_return co_await SwitchTo(LoginServiceName::DeviceId, createAccountIfDoesntExist);
}

// A switch is whole or not at all: a sign-in that the server refuses, or that gets no answer, leaves the player on the
// account they were on, with its session and the other methods signed in.
Task<LoginServiceResponse> NakamaLoginService::SwitchTo(LoginServiceName method, bool createAccountIfDoesntExist) {
    const Ref<Session> left = ConnectionModel::Session;
    // Without a session, the method signs in to the account that it owns rather than to the one signed in.
    ConnectionModel::Session = nullptr;
    const Ref<IServerSocialLoginService> service = method == LoginServiceName::DeviceId ? nullptr : Social(method);
    const SignedIn entered = service ? co_await SignInWith(service, true, createAccountIfDoesntExist)
                                     : co_await SignInWithDevice(createAccountIfDoesntExist);
    if (!entered.Session) {
        Log::Server::Warn("[NakamaLoginService] {0} gave no session of the account to switch to ({1}): the player "
                          "stays where they were",
                          ToString(method), ToString(entered.Response));
        ConnectionModel::Session = left;
        co_return entered.Response;
    }
    co_await Enter(entered.Session, left, method);
    AddLoggedInService(method);
    co_return LoginServiceResponse::SuccessWithAccountSwitch;
}

Task<> NakamaLoginService::Enter(Ref<Session> entered, Ref<Session> left, LoginServiceName method) {
    SetSession(entered);
    co_await SignOutOfTheOtherMethods({method});
    if (!left || !ConnectionModel::Client)
        co_return;
    try {
        co_await ConnectionModel::Client->SessionLogout(left);
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaLoginService] The session left could not be ended on the server: {0}", error.what());
    }
}

Task<LoginServiceResponse> NakamaLoginService::Logout(LoginServiceName name) {
    if (!NakamaService::IsReachable() || !IsServiceLoggedIn(name))
        co_return LoginServiceResponse::GeneralError;
    const bool anotherStays = std::any_of(_loggedInServices.begin(), _loggedInServices.end(), [name](auto left) {
        return left != name && left != LoginServiceName::DeviceId;
    });
    if (!anotherStays) {
        // The player leaves the account: the device's own takes over, whichever it is. Its session comes first, so
        // that a way back the server refuses, or does not answer, leaves the player signed in where they were.
        const std::string lost = std::exchange(_lostUser, {});
        const LoginServiceResponse back = co_await ForceLoginService(LoginServiceName::DeviceId, true);
        if (back != LoginServiceResponse::Success && back != LoginServiceResponse::SuccessWithAccountSwitch) {
            if (_lostUser.empty())
                _lostUser = lost;
            co_return back;
        }
        // A switch has signed the method out with the account it left.
        if (back == LoginServiceResponse::SuccessWithAccountSwitch)
            co_return back;
    }
    std::erase(_loggedInServices, name);
    if (const Ref<IServerSocialLoginService> service = Social(name)) {
        bool failed = false;
        try {
            co_await service->TrySignOut();
        } catch (const std::exception& error) {
            Log::Server::Info("[NakamaLoginService] The sign-out of {0} failed: {1}", ToString(name), error.what());
            failed = true;
        }
        // A method that is still signed in stays listed as such.
        if (failed) {
            AddLoggedInService(name);
            co_return LoginServiceResponse::GeneralError;
        }
    }
    co_return LoginServiceResponse::Success;
}

// The session ends here whatever a method answers; one that cannot sign out says why.
Task<> NakamaLoginService::SignOutOfTheOtherMethods(std::vector<LoginServiceName> except) {
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items()) {
        if (std::find(except.begin(), except.end(), service->Name()) != except.end())
            continue;
        if (service->IsLoggedIn()) {
            try {
                co_await service->TrySignOut();
            } catch (const OperationCancelled&) {
                throw;
            } catch (const std::exception& error) {
                Log::Server::Warn("[NakamaLoginService] The sign-out of {0} failed: {1}", ToString(service->Name()),
                                  error.what());
            }
        }
        std::erase(_loggedInServices, service->Name());
    }
}

Task<> NakamaLoginService::LogoutEverything(std::vector<LoginServiceName> except) {
    const Ref<Session> session = ConnectionModel::Session;
    co_await SignOutOfTheOtherMethods(except);
    if (session && ConnectionModel::Client) {
        try {
            co_await ConnectionModel::Client->SessionLogout(session);
        } catch (const std::exception& error) {
            Log::Server::Warn("[NakamaLoginService] Error while trying to logout everything. {0}", error.what());
        }
    }
    ConnectionModel::Session = nullptr;
    _lostUser.clear();
    Preferences::DeleteKey(AUTH_TOKEN_KEY);
    Preferences::DeleteKey(REFRESH_TOKEN_KEY);
}

}
