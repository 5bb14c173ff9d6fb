#include "platform/desktop/desktop_google_sign_in.h"

#include "platform/nakama/session.h"
#include "runtime/loop.h"

namespace Pelagrin::Platform {

std::string DesktopGoogleSignIn::TokenOf(const GoogleIdentity& identity) {
    const Json claims = Json::Object({{"iss", "https://accounts.google.com"},
                                      {"sub", identity.Subject},
                                      {"email", identity.Email},
                                      {"name", identity.Name}});
    return Nakama::EncodeBase64Url(R"({"alg":"none","typ":"JWT"})") + "." + Nakama::EncodeBase64Url(claims.Dump()) +
           ".";
}

Task<std::string> DesktopGoogleSignIn::SignIn(bool silent) {
    co_await NextFrame();
    if (silent) {
        if (!_signedIn)
            throw GoogleSignInError(GoogleSignInError::SignInRequired, "Sign in required");
        co_return TokenOf(*_signedIn);
    }
    const GoogleSignInSettings& settings = _settings->GoogleSignIn;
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
        throw GoogleSignInError(GoogleSignInError::InternalError, "The sign-in failed");
    }
    if (!chosen)
        throw GoogleSignInError(GoogleSignInError::Cancelled, "The player cancelled the sign-in");
    if (*chosen < 0 || *chosen >= static_cast<int>(settings.Identities.size()))
        throw GoogleSignInError(GoogleSignInError::InternalError, "No such account");
    _signedIn = settings.Identities[static_cast<size_t>(*chosen)];
    co_return TokenOf(*_signedIn);
}

// Without a chooser to ask, the sign-in counts as cancelled.
Task<std::optional<int>> DesktopGoogleSignIn::Choose() {
    _choice.emplace();
    const CompletionSource<std::optional<int>> choice = *_choice;
    if (!OnChooserWanted.HasSubscribers())
        _choice->TrySet(std::nullopt);
    else
        OnChooserWanted.Invoke(_settings->GoogleSignIn.Identities);
    co_return co_await choice;
}

void DesktopGoogleSignIn::AnswerChooser(std::optional<int> identity) {
    if (_choice)
        _choice->TrySet(identity);
}

}
