#pragma once

#include "core/views/view.h"
#include "core/views/view_response.h"
#include "game/features/server/account.h"
#include "game/features/server/login_popup_rule.h"
#include "platform/apple_sign_in.h"
#include "platform/google_sign_in.h"

namespace Pelagrin::Game::Popups {

ENUM(LoginViewState, Authorize = 0, LoginSuccess = 1, LoginCancel = 2, LoginError = 3, LogoutConfirmation = 4,
     LogoutSuccessful = 5);

using LoginResponse = Core::ViewSystem::ViewResponse<Features::Server::LoginServiceName>;

class LoginPopupInput final : public Object {
public:
    LoginPopupInput(LoginViewState currentLoginState, LoginResponse loginServiceResponse,
                    Features::Server::LoginServiceName loginServiceName)
        : LoginServiceResponse(std::move(loginServiceResponse)), CurrentLoginState(currentLoginState),
          LoginServiceName(loginServiceName) {}

    /// The player's answer.
    LoginResponse LoginServiceResponse;
    const LoginViewState CurrentLoginState;
    /// `None` in the main state.
    const Features::Server::LoginServiceName LoginServiceName;
    /// For a sign-in's success: the other account it led to, and whose progress the game goes on with.
    Features::Server::AccountSwitch Switch = Features::Server::AccountSwitch::None;
    /// For a sign-in's success on the account signed in: whether its copy is known to hold the progress now.
    bool IsSaved = true;
};

/// Saves the progress with an account of Google or Apple, or signs out of one; and tells how that went.
class ILoginPopupView : public IView<LoginPopupInput> {
public:
    Event<> OnNoButtonClicked;
    Event<> OnYesButtonClicked;
    Event<> OnCloseButtonClicked;
    Event<> OnAppleButtonClicked;
    Event<> OnGoogleButtonClicked;
    Event<> OnCommonButtonClicked;
};

class GoogleAccountChooserInput final : public Object {
public:
    explicit GoogleAccountChooserInput(std::vector<Platform::GoogleIdentity> identities)
        : Identities(std::move(identities)) {}

    const std::vector<Platform::GoogleIdentity> Identities;
    /// None when the player closed it.
    std::optional<int> Chosen;
};

/// Picks the Google account to sign in with: the phone's own dialog, drawn in the game's style.
class IGoogleAccountChooserView : public IView<GoogleAccountChooserInput> {
public:
    Event<int> OnChosen;
    Event<> OnClose;
};

class AppleAccountChooserInput final : public Object {
public:
    explicit AppleAccountChooserInput(std::vector<Platform::AppleIdentity> identities)
        : Identities(std::move(identities)) {}

    const std::vector<Platform::AppleIdentity> Identities;
    /// None when the player closed it.
    std::optional<int> Chosen;
};

/// Confirms the Apple ID to sign in with: the phone's own sheet, drawn in the game's style.
class IAppleAccountChooserView : public IView<AppleAccountChooserInput> {
public:
    Event<int> OnChosen;
    Event<> OnClose;
};

struct LoginPopupInstaller {
    static void Install(Container& container);
};

}
