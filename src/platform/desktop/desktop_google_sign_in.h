#pragma once

#include "platform/desktop/test_identity_chooser.h"
#include "platform/google_sign_in.h"
#include "platform/platform_settings.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {

/// Stands in for the phone's Google sign-in: it offers the test identities of the settings and answers an unsigned
/// identity token with the chosen one's `sub`, `email` and `name`. As the phone's library does, it remembers the
/// signed-in account across launches, in a file of the device beside the save (not in the preferences, which a save
/// may wipe).
class DesktopGoogleSignIn final : public IGoogleSignIn {
public:
    Task<std::string> SignIn(bool silent) override;
    void AnswerChooser(std::optional<int> identity) override;
    void SignOut() override;
    std::optional<GoogleIdentity> SignedInAccount() const override;

    static std::string TokenOf(const GoogleIdentity& identity);

private:
    void Remember(const GoogleIdentity& identity);
    std::optional<GoogleIdentity> Remembered() const;

    Inject<PlatformSettings> _settings;
    std::optional<GoogleIdentity> _signedIn;
    TestIdentityChooser _chooser;
};

}
