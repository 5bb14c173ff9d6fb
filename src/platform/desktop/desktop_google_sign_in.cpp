/*
 * Imitates a Google sign-in with identities taken from the settings. SignIn either picks up the
 * known account silently or obtains a choice, then keeps it in _signedIn and writes its subject to
 * a file. Remembered reads that file back after a restart, and SignOut clears both copies. A
 * stored subject that matches no identity of the settings counts as signed out.
 */
#include "platform/desktop/desktop_google_sign_in.h"

#include "platform/nakama/session.h"
#include "runtime/diagnostics.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/side_files.h"
#include "runtime/strings.h"

namespace Pelagrin::Platform {

namespace {

/// Anything longer in the file of the account is damage.
constexpr std::size_t MostSubjectBytes = 4096;

std::filesystem::path AccountFile() {
    return Preferences::Folder().empty() ? std::filesystem::path() : Preferences::Folder() / "google_account";
}

}

std::string DesktopGoogleSignIn::TokenOf(const GoogleIdentity& identity) {
    const Json claims = Json::Object({{"iss", "https://accounts.google.com"},
                                      {"sub", identity.Subject},
                                      {"email", identity.Email},
                                      {"name", identity.Name}});
    // A token has three parts joined by dots, header.claims.signature; the signature is empty
    // here, so the text ends with a dot.
    return Nakama::EncodeBase64Url(R"({"alg":"none","typ":"JWT"})") + "." + Nakama::EncodeBase64Url(claims.Dump()) +
           ".";
}

Task<std::string> DesktopGoogleSignIn::SignIn(bool silent) {
    co_await NextFrame();
    if (silent) {
        // After a restart _signedIn is empty, so the file is tried before the caller is told that
        // a sign-in is required.
        if (!_signedIn)
            _signedIn = Remembered();
        if (!_signedIn)
            throw GoogleSignInError(GoogleSignInError::SignInRequired, "Sign in required");
        co_return TokenOf(*_signedIn);
    }
    const GoogleSignInSettings& settings = _settings->GoogleSignIn;
    std::optional<int> asked;
    if (settings.Answer == SignInAnswer::Ask)
        asked = co_await _chooser.Ask(OnChooserWanted, settings.Identities);
    // Should Chosen throw, the assignment and Remember are both skipped, so an earlier account
    // stays in place.
    _signedIn =
        TestIdentityChooser::Chosen(settings.Answer, settings.Pick, asked, settings.Identities,
                                    TestIdentityChooser::Refusals<GoogleSignInError>{
                                        .Failed = {GoogleSignInError::InternalError, "The sign-in failed"},
                                        .Cancelled = {GoogleSignInError::Cancelled, "The player cancelled the sign-in"},
                                        .NoSuchIdentity = {GoogleSignInError::InternalError, "No such account"}});
    Remember(*_signedIn);
    co_return TokenOf(*_signedIn);
}

void DesktopGoogleSignIn::SignOut() {
    _signedIn.reset();
    // This overload of remove reports through the error_code and does not throw on a failed
    // removal; assigning to the temporary yields the lvalue it needs.
    if (const std::filesystem::path file = AccountFile(); !file.empty())
        std::filesystem::remove(file, std::error_code() = {});
}

// Where the game's folder refuses the file, the account stays signed in for the session only.
void DesktopGoogleSignIn::Remember(const GoogleIdentity& identity) {
    const std::filesystem::path file = AccountFile();
    if (file.empty())
        return;
    try {
        // Only the subject is stored; e-mail and name are taken from the settings at each reading.
        SideFiles::Write(file, identity.Subject);
    } catch (const std::exception& error) {
        Diagnostics::Warning(std::string("The Google account is remembered for this session only: ") + error.what());
    }
}

/// The remembered account, if the settings still offer it.
std::optional<GoogleIdentity> DesktopGoogleSignIn::Remembered() const {
    const std::filesystem::path file = AccountFile();
    if (file.empty())
        return std::nullopt;
    const std::string subject = Trim(SideFiles::Read(file, MostSubjectBytes).Text.value_or(""));
    const std::vector<GoogleIdentity>& identities = _settings->GoogleSignIn.Identities;
    const auto found = std::ranges::find(identities, subject, &GoogleIdentity::Subject);
    // A missing file reads as an empty subject, which must not match an identity whose Subject is
    // empty too.
    if (subject.empty() || found == identities.end())
        return std::nullopt;
    return *found;
}

std::optional<GoogleIdentity> DesktopGoogleSignIn::SignedInAccount() const {
    // Being const, this does not cache: until SignIn fills _signedIn, each call reads the file
    // again.
    return _signedIn ? _signedIn : Remembered();
}

void DesktopGoogleSignIn::AnswerChooser(std::optional<int> identity) {
    _chooser.Answer(identity);
}

}
