#pragma once

#include "platform/apple_sign_in.h"
#include "platform/desktop/test_identity_chooser.h"
#include "platform/platform_settings.h"
#include "runtime/inject.h"

#include <set>

namespace Pelagrin::Platform {

/// Stands in for the phone's Sign in with Apple: it offers the test identities of the settings and answers an
/// unsigned identity token with the chosen one's `sub` and `email`. The identities of the settings count as having
/// authorised the game, until `Revoke`.
class DesktopAppleSignIn final : public IAppleSignIn {
public:
    bool IsSupported() const override;
    Task<AppleCredential> SignInWithAppleId() override;
    Task<AppleCredential> QuickSignIn() override;
    Task<AppleCredentialState> GetCredentialState(std::string userId) override;
    void AnswerChooser(std::optional<int> identity) override;
    std::optional<AppleIdentity> SignedInAccount() const override { return _signedIn; }

    /// What the phone does when the game's credential for the Apple ID is withdrawn: its state reads revoked until
    /// the Apple ID signs in again.
    void Revoke(const std::string& subject);

    static std::string TokenOf(const AppleIdentity& identity);

private:
    AppleCredential CredentialOf(const AppleIdentity& identity);
    void RequireSupport() const;

    Inject<PlatformSettings> _settings;
    std::optional<AppleIdentity> _signedIn;
    std::set<std::string> _revoked;
    TestIdentityChooser _chooser;
};

}
