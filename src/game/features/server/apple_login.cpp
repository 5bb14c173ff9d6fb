/*
 * Turns an Apple credential into a server session, with three preferences as the state between the
 * steps: a signed-in flag, the Apple ID and the identity token. `SignIn` fills them from Apple's
 * answer, and `LoginToNakama` reads them back and sends the token once Apple confirms the ID.
 * `TryLogin` goes through Apple's dialog first, while `TrySilentLogin` uses the stored token as
 * long as Apple still authorizes the ID and otherwise tries a quick sign-in.
 */
#include "game/features/server/apple_login.h"

#include "core/logging/log.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Platform::AppleCredentialState;
using Platform::AppleSignInError;

NakamaAppleLoginService::NakamaAppleLoginService() {
    // `_appleAuthManager` stays null here; `SignIn` then throws and the credential check answers
    // `NotFound`.
    if (!_apple || !_apple->IsSupported())
        return;
    _appleAuthManager = _apple.Get();
    // Without the token, the next silent sign-in asks Apple for a fresh credential.
    _appleAuthManager->OnCredentialsRevoked.Subscribe(this, [] { Preferences::DeleteKey(APPLE_IDENTITY_TOKEN_KEY); });
}

bool NakamaAppleLoginService::IsLoggedIn() const {
    // Both are needed: signing out sets the flag to 0 but leaves the Apple ID in place.
    return Preferences::HasKey(APPLE_USER_ID_KEY) && Preferences::GetInt(SIGN_IN_KEY) == 1;
}

Task<bool> NakamaAppleLoginService::IsAuthorized() {
    if (!IsLoggedIn())
        co_return false;
    co_return co_await CheckCredentialStatusForUserId(SignInKeys::Get(APPLE_USER_ID_KEY)) ==
        AppleCredentialState::Authorized;
}

// As with Google, an Apple ID that never reached the server is not kept as signed in.
Task<Ref<Session>> NakamaAppleLoginService::TryLogin(bool createAccountIfDoesntExist) {
    // The snapshot must come before `LoginWithApple`, which overwrites these keys. Only an
    // unreachable server brings them back; after another failure of the server's sign-in, the new
    // credential stays.
    const KeptSignInPreferences before(GetSaveKeys());
    co_await LoginWithApple();
    try {
        co_return co_await LoginToNakama(createAccountIfDoesntExist);
    } catch (const ServerUnreachableException&) {
        before.PutBack();
        throw;
    }
}

Task<Ref<Session>> NakamaAppleLoginService::TrySilentLogin(bool createAccountIfDoesntExist) {
    if (Preferences::HasKey(APPLE_IDENTITY_TOKEN_KEY)) {
        const AppleCredentialState state = co_await CheckCredentialStatusForUserId(SignInKeys::Get(APPLE_USER_ID_KEY));
        if (state == AppleCredentialState::Authorized) {
            // `IsAuthorized` asks for the flag at 1, so without this a stored token would be
            // turned down in `LoginToNakama` after a sign-out.
            Preferences::SetInt(SIGN_IN_KEY, 1);
            co_return co_await LoginToNakama(createAccountIfDoesntExist);
        }
        // The flag is left alone, and it decides what follows: at 1 Apple is asked for a quick
        // sign-in, at 0 that is skipped and `LoginToNakama` throws.
        Preferences::DeleteKey(APPLE_IDENTITY_TOKEN_KEY);
    }
    co_await AttemptQuickLogin();
    co_return co_await LoginToNakama(createAccountIfDoesntExist);
}

Task<> NakamaAppleLoginService::LoginWithApple() {
    co_await SignIn(false);
}

Task<> NakamaAppleLoginService::AttemptQuickLogin() {
    if (Preferences::GetInt(SIGN_IN_KEY) == 0)
        co_return;
    co_await SignIn(true);
}

// Apple's answer is taken in the callbacks' place: a credential is stored, an error fails the sign-in.
Task<> NakamaAppleLoginService::SignIn(bool quick) {
    if (!_appleAuthManager)
        throw GeneralLoginError("Sign in with Apple is not available on this device");
    // The error is carried out of the handler, and `ProcessCallbackError` then throws the
    // exception that callers see.
    std::optional<AppleSignInError> failure;
    try {
        AppleLoginSuccessCallback(quick ? co_await _appleAuthManager->QuickSignIn()
                                        : co_await _appleAuthManager->SignInWithAppleId());
    } catch (const AppleSignInError& error) {
        failure = error;
    }
    if (failure)
        ProcessCallbackError(*failure);
}

void NakamaAppleLoginService::AppleLoginSuccessCallback(const Platform::AppleCredential& credential) {
    // Returning does not fail the sign-in: `LoginToNakama` goes on with the keys stored earlier.
    // On a device that has none, it throws "Not signed in with Apple".
    if (credential.Kind != Platform::AppleCredentialKind::AppleId) {
        LogInfo("The credential is no Apple ID and is not kept.");
        return;
    }
    SignInKeys::Set(APPLE_IDENTITY_TOKEN_KEY, credential.IdentityToken);
    SignInKeys::Set(APPLE_USER_ID_KEY, credential.UserId);
    Preferences::SetInt(SIGN_IN_KEY, 1);
}

void NakamaAppleLoginService::ProcessCallbackError(const AppleSignInError& error) {
    // With the flag at 0, a later silent sign-in that has no usable token does not bring up
    // Apple's quick sign-in again. A cancelled dialog gets its own exception type, so callers can
    // tell it from a failure.
    Preferences::SetInt(SIGN_IN_KEY, 0);
    LogError(Format("{0} (code {1})", error.what(), error.Code));
    if (error.Code == AppleSignInError::Canceled)
        throw OperationCancelled();
    throw GeneralLoginError(error.what());
}

// A question Apple could not answer counts as an Apple ID that is not known.
Task<AppleCredentialState> NakamaAppleLoginService::CheckCredentialStatusForUserId(std::string appleUserId) {
    if (!_appleAuthManager)
        co_return AppleCredentialState::NotFound;
    try {
        co_return co_await _appleAuthManager->GetCredentialState(std::move(appleUserId));
    } catch (const AppleSignInError& error) {
        Log::Server::Error("{0} (code {1})", error.what(), error.Code);
    }
    co_return AppleCredentialState::NotFound;
}

Task<Ref<Session>> NakamaAppleLoginService::LoginToNakama(bool createAccountIfDoesntExist) {
    if (!co_await IsAuthorized())
        throw GeneralLoginError("Not signed in with Apple");
    // An authorized ID does not imply a token, since the revocation handler deletes the token
    // alone. It is read after the wait for Apple, so a deletion during that wait is noticed.
    const std::string token = SignInKeys::Get(APPLE_IDENTITY_TOKEN_KEY);
    if (token.empty()) {
        LogInfo("There is no saved idToken");
        throw GeneralLoginError("There is no saved idToken");
    }
    LogInfo("Using the stored Apple identity token.");
    co_return co_await LoginWithToken(token, SignInKeys::Get(APPLE_USER_ID_KEY), createAccountIfDoesntExist,
                                      SessionCheck::Usable);
}

// The Apple ID stays known, so that signing in again needs only a confirmation.
Task<> NakamaAppleLoginService::TrySignOut() {
    const Ref<Session> session = ConnectionModel::Session;
    if (!session || !ConnectionModel::Client)
        throw GeneralLoginError("No session to sign out of");
    // The account is fetched while the session is still at hand, for the listeners below. If the
    // request throws, the flag is untouched and the player stays signed in.
    const Account account = co_await ConnectionModel::Client->GetAccount(session);
    Preferences::SetInt(SIGN_IN_KEY, 0);
    OnLoggedOutAccount.Invoke(account);
}

// `TryLogin` takes its snapshot from this list, so a key that `SignIn` starts to write belongs
// here too, or it would outlive a sign-in that never reached the server.
std::map<std::string, SaveKeyType> NakamaAppleLoginService::GetSaveKeys() const {
    return {{SIGN_IN_KEY, SaveKeyType::Integer},
            {APPLE_USER_ID_KEY, SaveKeyType::Text},
            {APPLE_IDENTITY_TOKEN_KEY, SaveKeyType::Text}};
}

}
