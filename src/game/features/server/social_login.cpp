#include "game/features/server/social_login.h"

#include "core/logging/log.h"
#include "core/services/persistence_service.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/features/player/player_services.h"
#include "game/features/server/cloud_save.h"
#include "game/features/server/connection_model.h"
#include "game/features/server/version_conflict_check_service.h"
#include "platform/device.h"
#include "platform/nakama/server_error.h"
#include "platform/platform_installer.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Utilities::VersionEquality;

namespace {

struct AuthDataBackUpModel {
    std::map<std::string, std::string> StringValues;
    std::map<std::string, int> IntegerValues;

    FIELDS(StringValues, IntegerValues);
};

}

// What the token methods share.

void TokenLoginServiceBase::LogInfo(std::string_view line) const {
    Log::Server::Info("[{0}] {1}", ClassName(), line);
}

void TokenLoginServiceBase::LogError(std::string_view line) const {
    Log::Server::Error("[{0}] {1}", ClassName(), line);
}

void TokenLoginServiceBase::LogFailure(const std::exception& error) const {
    if (IsServerUnreachable(error) || dynamic_cast<const ServerError*>(&error))
        Log::Server::Warn("[{0}] {1}", ClassName(), error.what());
    else
        LogError(error.what());
}

KeptSignInPreferences::KeptSignInPreferences(const std::map<std::string, SaveKeyType>& keys) {
    for (const auto& [key, type] : keys) {
        Kept& kept = _kept.emplace_back(Kept{.Key = key, .Type = type, .Present = Preferences::HasKey(key)});
        if (!kept.Present)
            continue;
        if (type == SaveKeyType::Integer)
            kept.Integer = Preferences::GetInt(key);
        else
            kept.Text = Preferences::GetString(key);
    }
}

void KeptSignInPreferences::PutBack() const {
    for (const Kept& kept : _kept) {
        if (!kept.Present)
            Preferences::DeleteKey(kept.Key);
        else if (kept.Type == SaveKeyType::Integer)
            Preferences::SetInt(kept.Key, kept.Integer);
        else
            Preferences::SetString(kept.Key, kept.Text);
    }
}

std::string TokenLoginServiceBase::LinkedId(const Account& account) const {
    if (!account.User)
        return {};
    return Name() == LoginServiceName::Apple ? account.User->AppleId : account.User->GoogleId;
}

Task<Ref<Session>> TokenLoginServiceBase::LoginWithToken(std::string token, std::string identityId,
                                                         bool createAccountIfDoesntExist, SessionCheck check) {
    const Ref<Client> client = ConnectionModel::Client;
    if (!client)
        co_return nullptr;
    const bool isApple = Name() == LoginServiceName::Apple;
    const std::string method = isApple ? "Apple" : "Google";
    bool isLoggingIntoSameId = false;
    bool isAnotherAccount = false;
    bool alreadyExists = false;
    std::optional<std::string> unreachable;
    try {
        const bool hasSession = check == SessionCheck::Present ? ConnectionModel::Session != nullptr
                                                               : co_await ConnectionModel::IsLoggedIn();
        if (hasSession) {
            const Account account = co_await client->GetAccount(ConnectionModel::Session);
            const std::string linked = LinkedId(account);
            if (account.User && !account.User->DisplayName.empty() && _nicknameService)
                _nicknameService->SetNickname(account.User->DisplayName);
            LogInfo(Format("User {0}Id = {1}", method, linked));
            LogInfo(Format("Current {0}Id = {1}", method, identityId));
            isLoggingIntoSameId = linked == identityId;
            isAnotherAccount = !linked.empty() && linked != identityId;
        }
        const Ref<Session> session = ConnectionModel::Session;
        const bool unusable =
            check != SessionCheck::Present && session &&
            (session->IsExpired() || session->IsRefreshExpired() || (check == SessionCheck::SignedIn && !hasSession));
        if (!session || unusable || isLoggingIntoSameId) {
            LogInfo(Format("Logging with the same {0} id, that is already linked", method));
            ConnectionModel::Session =
                isApple
                    ? co_await client->AuthenticateApple(token, {}, createAccountIfDoesntExist, _metaDataModel->Data())
                    : co_await client->AuthenticateGoogle(token, {}, createAccountIfDoesntExist,
                                                          _metaDataModel->Data());
        } else if (isAnotherAccount) {
            LogInfo("Account already exist. Switching...");
            throw ServerError(static_cast<int>(StatusCode::AlreadyExists), 409, "Account already exists");
        } else if (isApple) {
            co_await client->LinkApple(session, token);
        } else {
            co_await client->LinkGoogle(session, token);
        }
    } catch (const VersionTooOldException&) {
        throw;
    } catch (const std::exception& error) {
        const auto* answered = dynamic_cast<const ServerError*>(&error);
        if (IsServerUnreachable(error)) {
            unreachable = error.what();
        } else if (answered && answered->Is(StatusCode::AlreadyExists)) {
            LogInfo(error.what());
            alreadyExists = true;
        } else {
            if (answered)
                LogInfo(error.what());
            else
                LogError(error.what());
            co_return nullptr;
        }
    }
    // A server that did not answer has refused nothing: no account is told to own the identity.
    if (unreachable) {
        Log::Server::Warn("[{0}] {1}", ClassName(), *unreachable);
        throw ServerUnreachableException(*unreachable);
    }
    if (alreadyExists)
        throw AccountAlreadyInUseException("The " + method + " identity belongs to another account");
    co_await Finish();
    co_return ConnectionModel::Session;
}

// A failure here leaves the sign-in standing; only a game too old for the account undoes it.
Task<> TokenLoginServiceBase::Finish() {
    const Ref<Client> client = ConnectionModel::Client;
    const Ref<Session> session = ConnectionModel::Session;
    if (!session)
        co_return;
    std::optional<Account> account;
    try {
        account = co_await client->GetAccount(session);
        OnLoggedInAccount.Invoke(*account);
    } catch (const std::exception& error) {
        LogFailure(error);
    }
    const std::string location = account && account->User ? account->User->Location : std::string();
    if (CompareWithThisGame(location) == VersionEquality::Greater) {
        ConnectionModel::Session = nullptr;
        throw VersionTooOldException();
    }
    try {
        co_await client->UpdateAccount(
            session, {.Username = session->Username(),
                      .DisplayName = _nicknameService ? std::optional(_nicknameService->GetNickname()) : std::nullopt,
                      .LangTag = _metaDataModel->Data()["SystemLanguage"],
                      .Location = GameVersion()});
    } catch (const std::exception& error) {
        LogFailure(error);
    }
}

// Google.

bool NakamaGoogleLoginService::IsLoggedIn() const {
    return (Preferences::HasKey(GOOGLE_ID_KEY) || Preferences::HasKey(ID_TOKEN_KEY)) &&
           Preferences::GetInt(LOGGED_IN_KEY) == 1;
}

// An identity that never reached the server is not kept as signed in: the next start would try it behind the
// player's back, and may find that it belongs to another account.
Task<Ref<Session>> NakamaGoogleLoginService::TryLogin(bool createAccountIfDoesntExist) {
    const KeptSignInPreferences before(GetSaveKeys());
    co_await SignInGoogle(false);
    try {
        co_return co_await LoginToNakama(createAccountIfDoesntExist, SessionCheck::Usable);
    } catch (const ServerUnreachableException&) {
        before.PutBack();
        throw;
    }
}

// The identity is signed in here already: when the server no longer takes the kept session (it was started again),
// the identity signs in to its account afresh; a link with that session would be refused.
Task<Ref<Session>> NakamaGoogleLoginService::TrySilentLogin(bool createAccountIfDoesntExist) {
    co_await SignInGoogle(true);
    co_return co_await LoginToNakama(createAccountIfDoesntExist, SessionCheck::SignedIn);
}

// The token itself never reaches the log: it signs in to the account.
Task<> NakamaGoogleLoginService::SignInGoogle(bool isSilent) {
    LogInfo(Format("Started signing in using google. Is silent {0}", isSilent ? "True" : "False"));
    LogInfo(Format("Google id: {0}", SignInKeys::Get(GOOGLE_ID_KEY)));
    LogInfo(Format("Logged In: {0}", Preferences::GetInt(LOGGED_IN_KEY) != 0 ? "true" : "false"));
    std::string token;
    int status = 0;
    std::string failure;
    try {
        token = co_await _google->SignIn(isSilent);
    } catch (const Platform::GoogleSignInError& error) {
        status = error.Status;
        failure = error.what();
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception& error) {
        Log::Server::Error("[NakamaGoogleLoginService] {0}", error.what());
        Preferences::SetInt(LOGGED_IN_KEY, 0);
        co_return;
    }
    if (status != 0) {
        LogInfo(Format("Status: {0} Message: {1}", status, failure));
        if (status == Platform::GoogleSignInError::Cancelled)
            throw OperationCancelled();
        Preferences::SetInt(LOGGED_IN_KEY, 0);
        throw GeneralLoginError(failure);
    }
    LogInfo("Signed in using google.");
    OnSuccessfulLogin(token);
    LogInfo("Completely successful google login.");
}

void NakamaGoogleLoginService::OnSuccessfulLogin(const std::string& idToken) {
    if (idToken.empty()) {
        Log::Server::Warn("[NakamaGoogleLoginService] Google auth result is null.");
        return;
    }
    LogInfo("Retrieved the id token.");
    const Json claims = ClaimsOf(idToken);
    const Json* subject = claims.Find("sub");
    const std::string googleId = subject && subject->IsString() ? subject->AsString() : std::string();
    LogInfo("Decoded id token.");
    LogInfo("Retrieved google id from decoded id token.");
    SignInKeys::Set(GOOGLE_ID_KEY, googleId);
    SignInKeys::Set(ID_TOKEN_KEY, idToken);
    Preferences::SetInt(LOGGED_IN_KEY, 1);
    LogInfo(Format("Successfully saved googleId: {0}", googleId));
}

Task<Ref<Session>> NakamaGoogleLoginService::LoginToNakama(bool createAccountIfDoesntExist, SessionCheck check) {
    if (!IsLoggedIn())
        throw GeneralLoginError("Not signed in to Google");
    const std::string token = SignInKeys::Get(ID_TOKEN_KEY);
    if (token.empty()) {
        LogInfo("There is no saved idToken");
        throw GeneralLoginError("There is no saved idToken");
    }
    LogInfo("Using the stored Google identity token.");
    co_return co_await LoginWithToken(token, SignInKeys::Get(GOOGLE_ID_KEY), createAccountIfDoesntExist, check);
}

// The identity signs out on the device whatever the server answers: the account's record only tells analytics whose
// it was.
Task<> NakamaGoogleLoginService::TrySignOut() {
    const Ref<Session> session = ConnectionModel::Session;
    std::optional<Account> account;
    try {
        if (session && ConnectionModel::Client)
            account = co_await ConnectionModel::Client->GetAccount(session);
    } catch (const std::exception& error) {
        LogFailure(error);
    }
    _google->SignOut();
    for (const char* key : {GOOGLE_ID_KEY, ID_TOKEN_KEY, LOGGED_IN_KEY})
        Preferences::DeleteKey(key);
    if (account)
        OnLoggedOutAccount.Invoke(*account);
}

std::map<std::string, SaveKeyType> NakamaGoogleLoginService::GetSaveKeys() const {
    return {
        {GOOGLE_ID_KEY, SaveKeyType::Text}, {ID_TOKEN_KEY, SaveKeyType::Text}, {LOGGED_IN_KEY, SaveKeyType::Integer}};
}

// The backup. The sealed texts are copied as they are, so the backup gives away no more than the keys.

std::string AuthDataBackUp::Snapshot() const {
    AuthDataBackUpModel model;
    std::map<std::string, SaveKeyType> keys;
    for (const Ref<IServerSocialLoginService>& service : _services.Items())
        for (const auto& [key, type] : service->GetSaveKeys())
            if (!keys.emplace(key, type).second)
                throw std::logic_error("Two sign-in methods keep the preference " + key);
    for (const auto& [key, type] : keys) {
        if (type == SaveKeyType::Integer)
            model.IntegerValues[key] = Preferences::GetInt(key);
        else
            model.StringValues[key] = Preferences::GetString(key);
    }
    return ToJsonText(model);
}

bool AuthDataBackUp::PutBack(const std::string& snapshot) {
    AuthDataBackUpModel model;
    try {
        model = FromJsonText<AuthDataBackUpModel>(snapshot);
    } catch (const std::exception& error) {
        Log::Server::Warn("[AuthDataBackUp] The backup is unreadable: {0}", error.what());
        return false;
    }
    for (const auto& [key, value] : model.IntegerValues)
        Preferences::SetInt(key, value);
    for (const auto& [key, value] : model.StringValues)
        Preferences::SetString(key, value);
    return true;
}

void AuthDataBackUp::Store() {
    Preferences::SetString(BACKUP_KEY, Snapshot());
}

void AuthDataBackUp::Restore() {
    if (!Preferences::HasKey(BACKUP_KEY) || !PutBack(Preferences::GetString(BACKUP_KEY)))
        return;
    _login->ReinitializeLoggedInServicesList();
    SignInAgain();
}

Task<> AuthDataBackUp::SignInAgain() {
    bool tooOld = false;
    try {
        co_await _login->PerformInstantLogin();
    } catch (const VersionTooOldException&) {
        tooOld = true;
    }
    if (!tooOld)
        co_return;
    Log::Server::Warn("[AuthDataBackUp] The account signed in again was saved by a newer version of the game");
    co_await _updateBlocker->Block();
}

Task<AccountSaved> GuestAccountBackupService::TryBackupGuestAccount() {
    // A session is the account the device plays on, whether or not the server answers for it now: only a device
    // without one gets a device account.
    if (ConnectionModel::Session)
        co_return co_await SaveToTheAccountSignedIn();
    co_await _login->ForceLoginService(LoginServiceName::DeviceId, true);
    if (!co_await ConnectionModel::IsLoggedIn())
        co_return AccountSaved::NoSession;
    // The device's new account is the only place its progress is kept when the sign-in leads elsewhere.
    co_return HoldsTheSave(co_await UploadTheWholeSave()) ? AccountSaved::Whole : AccountSaved::NotSaved;
}

// The identity about to be linked to the account must find the progress there, and an identity of another account, or
// a sign-out, leads the device away from it: either way the account first gets what it has not received. That is
// everything when its first upload never landed (the game was closed, or the server lost, right after its sign-in),
// and else what was played while the server was out of reach, which after a quit no change log holds any more. The
// upload is conditional on the copy this device last saw, so it never overwrites one that another device wrote
// meanwhile.
Task<AccountSaved> GuestAccountBackupService::SaveToTheAccountSignedIn() {
    // A session that the server failed to confirm is still the account's: that account is not known to hold the save.
    // Only a session that is gone, refused and not renewed, leaves none to save to.
    if (!co_await ConnectionModel::IsLoggedIn())
        co_return ConnectionModel::Session ? AccountSaved::NotSaved : AccountSaved::NoSession;
    const Ref<Session> session = ConnectionModel::Session;
    // An account that a newer game has used gets nothing of this one's: the sign-in that follows tells the player.
    // Until the account is read that is not known, and nothing goes up: a server that failed on its side is asked
    // again, and one that still does not answer holds the switch back.
    std::optional<Account> account;
    for (int attempt = 1; !account; ++attempt) {
        try {
            account = co_await ConnectionModel::Client->GetAccount(session);
        } catch (const std::exception& error) {
            const auto* answered = dynamic_cast<const ServerError*>(&error);
            if (!answered || answered->HttpStatus() < 500 || attempt >= ACCOUNT_READ_TRIES) {
                Log::Server::Warn("[GuestAccountBackupService] The account could not be read, and nothing is "
                                  "uploaded: {0}",
                                  error.what());
                co_return AccountSaved::NotSaved;
            }
            Log::Server::Info("[GuestAccountBackupService] The server failed to read the account, and is asked again: "
                              "{0}",
                              error.what());
        }
        if (!account)
            co_await Delay(ACCOUNT_READ_PAUSE_SECONDS, {}, TimeKind::Real);
    }
    if (account->User && CompareWithThisGame(account->User->Location) == VersionEquality::Greater) {
        Log::Server::Info("[GuestAccountBackupService] A newer game has used the account: nothing is uploaded");
        co_return AccountSaved::NewerGame;
    }
    co_return HoldsTheSave(co_await UploadTheWholeSave()) ? AccountSaved::Whole : AccountSaved::NotSaved;
}

// The save went up, or the account's copy is the fuller one, in hand.
bool GuestAccountBackupService::HoldsTheSave(Core::Services::SaveOutcome outcome) {
    if (outcome == Core::Services::SaveOutcome::Saved || outcome == Core::Services::SaveOutcome::RefusedForVersion)
        return true;
    Log::Server::Warn("[GuestAccountBackupService] The whole save did not reach the account: {0}", ToString(outcome));
    return false;
}

Task<Core::Services::SaveOutcome> GuestAccountBackupService::UploadTheWholeSave() {
    const Core::Services::SaveOutcome outcome = co_await _persistence->SaveProgress(Core::Services::SaveScope::All);
    if (outcome != Core::Services::SaveOutcome::RefusedForVersion)
        co_return outcome;
    Log::Server::Info("[GuestAccountBackupService] The server holds another copy than the one this device last saw: "
                      "the two are compared");
    co_return co_await _versionCheck->CheckBehindThePlayer();
}

}
