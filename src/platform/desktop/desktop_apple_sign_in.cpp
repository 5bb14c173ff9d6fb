#include "platform/desktop/desktop_apple_sign_in.h"

#include "platform/nakama/session.h"
#include "runtime/loop.h"

namespace Pelagrin::Platform {

std::string DesktopAppleSignIn::TokenOf(const AppleIdentity& identity) {
    const Json claims =
        Json::Object({{"iss", "https://appleid.apple.com"}, {"sub", identity.Subject}, {"email", identity.Email}});
    return Nakama::EncodeBase64Url(R"({"alg":"none","kid":"test"})") + "." + Nakama::EncodeBase64Url(claims.Dump()) +
           ".";
}

bool DesktopAppleSignIn::IsSupported() const {
    return _settings->Platform != RuntimePlatform::Android;
}

void DesktopAppleSignIn::RequireSupport() const {
    if (!IsSupported())
        throw AppleSignInError(AppleSignInError::NotHandled, "Sign in with Apple is not available on this device");
}

AppleCredential DesktopAppleSignIn::CredentialOf(const AppleIdentity& identity) {
    _signedIn = identity;
    _revoked.erase(identity.Subject);
    return {.Kind = AppleCredentialKind::AppleId,
            .UserId = identity.Subject,
            .IdentityToken = TokenOf(identity),
            .Email = identity.Email,
            .FullName = identity.Name};
}

Task<AppleCredential> DesktopAppleSignIn::SignInWithAppleId() {
    co_await NextFrame();
    RequireSupport();
    const AppleSignInSettings& settings = _settings->AppleSignIn;
    std::optional<int> asked;
    if (settings.Answer == SignInAnswer::Ask)
        asked = co_await _chooser.Ask(OnChooserWanted, settings.Identities);
    co_return CredentialOf(TestIdentityChooser::Chosen(
        settings.Answer, settings.Pick, asked, settings.Identities,
        TestIdentityChooser::Refusals<AppleSignInError>{
            .Failed = {AppleSignInError::Failed, "The authorization attempt failed"},
            .Cancelled = {AppleSignInError::Canceled, "The user canceled the authorization attempt"},
            .NoSuchIdentity = {AppleSignInError::InvalidResponse, "No such Apple ID"}}));
}

// The Apple ID that signed in during this run is at hand, and gives a fresh credential even after its last one was
// revoked; before any sign-in there is none.
Task<AppleCredential> DesktopAppleSignIn::QuickSignIn() {
    co_await NextFrame();
    RequireSupport();
    if (!_signedIn)
        throw AppleSignInError(AppleSignInError::Unknown, "No credential is available for this game");
    co_return CredentialOf(*_signedIn);
}

Task<AppleCredentialState> DesktopAppleSignIn::GetCredentialState(std::string userId) {
    co_await NextFrame();
    RequireSupport();
    if (_revoked.contains(userId))
        co_return AppleCredentialState::Revoked;
    for (const AppleIdentity& identity : _settings->AppleSignIn.Identities)
        if (identity.Subject == userId)
            co_return AppleCredentialState::Authorized;
    co_return AppleCredentialState::NotFound;
}

void DesktopAppleSignIn::Revoke(const std::string& subject) {
    _revoked.insert(subject);
    if (_signedIn && _signedIn->Subject == subject)
        OnCredentialsRevoked.Invoke();
}

void DesktopAppleSignIn::AnswerChooser(std::optional<int> identity) {
    _chooser.Answer(identity);
}

}
