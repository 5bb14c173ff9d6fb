#include "platform/desktop/desktop_google_sign_in.h"

#include "platform/nakama/session.h"
#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"

namespace Pelagrin::Platform {

namespace {

std::filesystem::path AccountFile() {
    return Preferences::Folder().empty() ? std::filesystem::path() : Preferences::Folder() / "google_account";
}

}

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
            _signedIn = Remembered();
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
    Remember(*_signedIn);
    co_return TokenOf(*_signedIn);
}

void DesktopGoogleSignIn::SignOut() {
    _signedIn.reset();
    if (const std::filesystem::path file = AccountFile(); !file.empty())
        std::filesystem::remove(file, std::error_code() = {});
}

void DesktopGoogleSignIn::Remember(const GoogleIdentity& identity) {
    if (const std::filesystem::path file = AccountFile(); !file.empty())
        Files::WriteText(file, identity.Subject);
}

/// The remembered account, if the settings still offer it.
std::optional<GoogleIdentity> DesktopGoogleSignIn::Remembered() const {
    const std::filesystem::path file = AccountFile();
    if (file.empty())
        return std::nullopt;
    const std::string subject = Trim(Files::TryReadText(file).value_or(""));
    const std::vector<GoogleIdentity>& identities = _settings->GoogleSignIn.Identities;
    const auto found = std::ranges::find(identities, subject, &GoogleIdentity::Subject);
    if (subject.empty() || found == identities.end())
        return std::nullopt;
    return *found;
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
