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
    std::optional<int> chosen;
    switch (settings.Answer) {
    case SignInAnswer::Ask:
        chosen = co_await Choose();
        break;
    case SignInAnswer::Pick:
        chosen = settings.Pick;
        break;
    case SignInAnswer::Cancel:
        break;
    case SignInAnswer::Fail:
        throw AppleSignInError(AppleSignInError::Failed, "The authorization attempt failed");
    }
    if (!chosen)
        throw AppleSignInError(AppleSignInError::Canceled, "The user canceled the authorization attempt");
    if (*chosen < 0 || *chosen >= static_cast<int>(settings.Identities.size()))
        throw AppleSignInError(AppleSignInError::InvalidResponse, "No such Apple ID");
    co_return CredentialOf(settings.Identities[static_cast<size_t>(*chosen)]);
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

// Without a chooser to ask, the sign-in counts as cancelled.
Task<std::optional<int>> DesktopAppleSignIn::Choose() {
    _choice.emplace();
    const CompletionSource<std::optional<int>> choice = *_choice;
    if (!OnChooserWanted.HasSubscribers())
        _choice->TrySet(std::nullopt);
    else
        OnChooserWanted.Invoke(_settings->AppleSignIn.Identities);
    co_return co_await choice;
}

void DesktopAppleSignIn::AnswerChooser(std::optional<int> identity) {
    if (_choice)
        _choice->TrySet(identity);
}

}
