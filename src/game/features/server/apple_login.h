#pragma once

#include "game/features/server/social_login.h"
#include "platform/apple_sign_in.h"

namespace Pelagrin::Game::Features::Server {

/// Signs in with an Apple ID: Apple gives an identity token, which signs in to the server's account or is linked to
/// the account signed in already. Only the iPhone's build binds it.
class NakamaAppleLoginService final : public TokenLoginServiceBase {
public:
    static constexpr const char* SIGN_IN_KEY = "AppleLoggedIn";
    static constexpr const char* APPLE_USER_ID_KEY = "AppleUserId";
    static constexpr const char* APPLE_IDENTITY_TOKEN_KEY = "AppleIdentityTokenId";

    NakamaAppleLoginService();

    LoginServiceName Name() const override { return LoginServiceName::Apple; }
    /// What the preferences say; whether Apple still knows the Apple ID is asked before each sign-in.
    bool IsLoggedIn() const override;
    Task<Ref<Platform::Nakama::Session>> TryLogin(bool createAccountIfDoesntExist) override;
    Task<Ref<Platform::Nakama::Session>> TrySilentLogin(bool createAccountIfDoesntExist) override;
    Task<> TrySignOut() override;
    std::map<std::string, SaveKeyType> GetSaveKeys() const override;

private:
    std::string_view ClassName() const override { return "NakamaAppleLoginService"; }
    Task<Ref<Platform::Nakama::Session>> LoginToNakama(bool createAccountIfDoesntExist);
    Task<bool> IsAuthorized();
    Task<> LoginWithApple();
    Task<> AttemptQuickLogin();
    Task<> SignIn(bool quick);
    void AppleLoginSuccessCallback(const Platform::AppleCredential& credential);
    void ProcessCallbackError(const Platform::AppleSignInError& error);
    Task<Platform::AppleCredentialState> CheckCredentialStatusForUserId(std::string appleUserId);

    InjectOptional<Platform::IAppleSignIn> _apple;
    /// None where the phone has no Sign in with Apple.
    Ref<Platform::IAppleSignIn> _appleAuthManager;
};

}
