/*
 * Shows one step of signing in or out and returns the player's answer, and adds two small popups
 * for choosing a Google or an Apple account. LoginPopupView builds everything from the state in
 * the input; its controller turns a button into a LoginResponse, keeps the first one and closes.
 * Signing in or out itself is left to whoever opened the popup. The choosers work the other way
 * round: AccountChooserRule listens to the sign-in service, opens the matching popup when an
 * account is wanted and passes the chosen row back.
 */
#include "game/popups/login/login_popup.h"

#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/ui_element_picker.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/ui/graphic.h"
#include "game/installers/installer_registry.h"
#include "platform/platform_settings.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Popups {

using Features::Server::LoginServiceName;
using Platform::RuntimePlatform;
using SoundType = Core::SoundSystem::UISoundType;

namespace Keys {
// The descriptions are formats. describe() fills them with its argument and then the sign-in
// method, DescribeSignedInAccount() with the method and then the account, so a key moved from one
// to the other would swap the two.
constexpr const char* SaveProgressTitle = "ui/login/title/1";
constexpr const char* SaveProgressDescription = "ui/login/description/1";
constexpr const char* SignedInDescription = "ui/login/description/7";
constexpr const char* SignedInAsDescription = "ui/login/description/8";
constexpr const char* Login = "ui/settings/07";
constexpr const char* SignOutButton = "ui/text/57";
constexpr const char* SuccessTitle = "ui/tutor/09";
constexpr const char* SuccessDescription = "ui/login/description/2";
constexpr const char* SwitchToAccountsProgressDescription = "ui/login/description/9";
constexpr const char* SwitchWithDevicesProgressDescription = "ui/login/description/10";
constexpr const char* NotSavedYetDescription = "ui/login/description/11";
constexpr const char* SwitchUnsettledDescription = "ui/login/description/12";
constexpr const char* Continue = "ui/button/09";
constexpr const char* FailureTitle = "ui/login/title/2";
constexpr const char* FailureDescription = "ui/login/description/3";
constexpr const char* TryAgain = "ui/button/02";
constexpr const char* ErrorTitle = "ui/login/title/3";
constexpr const char* ErrorDescription = "ui/login/description/4";
constexpr const char* LogOutConfirmationTitle = "ui/login/title/4";
constexpr const char* LogOutConfirmationDescription = "ui/login/description/5";
constexpr const char* LogOutSuccessfulTitle = "ui/login/title/5";
constexpr const char* LogOutSuccessfulDescription = "ui/login/description/6";
constexpr const char* GoogleWord = "ui/login/word/google";
constexpr const char* AppleWord = "ui/login/word/apple";
constexpr const char* GooglePlayWord = "ui/login/word/google_play";
constexpr const char* AndroidWord = "ui/login/word/android";
constexpr const char* IosWord = "ui/login/word/ios";
}

namespace {

// One layout serves all states, so UpdateVisual() has to settle the optional parts for each of
// them: the status picture, the big button, the yes and no pair and the service buttons. A part
// left out would stay as it was.
class LoginPopupView final : public PopupView<ILoginPopupView> {
private:
    void WhenCreated() override {
        // On a platform missing from this table the popup neither touches the service buttons nor
        // names a signed-in account.
        _availableServiceNames = {{RuntimePlatform::Android, {LoginServiceName::Google}},
                                  {RuntimePlatform::IPhonePlayer, {LoginServiceName::Google, LoginServiceName::Apple}},
                                  {RuntimePlatform::OSXEditor, {LoginServiceName::Google, LoginServiceName::Apple}}};
        // The controller's Answer() plays the sound and the vibration for all six buttons, so the
        // view adds none.
        ForwardClose(OnCloseButtonClicked, TapFeedback::None);
        Forward(_bigButton, OnCommonButtonClicked, TapFeedback::None);
        Forward(_smallRedButton, OnNoButtonClicked, TapFeedback::None);
        Forward(_smallGreenButton, OnYesButtonClicked, TapFeedback::None);
        Forward(_googleButton, OnGoogleButtonClicked, TapFeedback::None);
        Forward(_appleButton, OnAppleButtonClicked, TapFeedback::None);
    }

    void WhenShown() override {
        PlayOpenSound(_input->CurrentLoginState);
        UpdateVisual(_input->LoginServiceName);
    }

    // A cancelled sign-in opens with the ordinary swoosh, although it shows the cross just as an
    // error does.
    void PlayOpenSound(LoginViewState state) {
        _sounds->PlaySound(state == LoginViewState::LoginSuccess ? SoundType::PopupInfoOpen
                           : state == LoginViewState::LoginError ? SoundType::PopupNegativeOpen
                                                                 : SoundType::PopupSwoosh);
    }

    void UpdateVisual(LoginServiceName service) {
        NodeOf(_yesNoContainer.Get())->SetActive(false);
        // The platform decides the wording when the service is neither Google nor Apple: Android
        // then gives the Google Play word, any other platform the Apple one.
        const RuntimePlatform platform = _settings->Platform;
        // The names as the player knows them: "Google Play", "Android", "iOS".
        const std::string method = _localization->Localize(service == LoginServiceName::Google    ? Keys::GoogleWord
                                                           : service == LoginServiceName::Apple   ? Keys::AppleWord
                                                           : platform == RuntimePlatform::Android ? Keys::GooglePlayWord
                                                                                                  : Keys::AppleWord);
        const std::string platformWord =
            _localization->Localize(platform == RuntimePlatform::Android ? Keys::AndroidWord : Keys::IosWord);
        // The first place in the format takes the argument, the second the method. The authorize
        // state passes the platform's word; the other states pass the method itself, so either
        // place gives the same word there.
        auto describe = [&](const char* title, const char* description, std::string argument) {
            _title->SetText(_localization->Localize(title));
            _description->SetText(Format(_localization->Localize(description), argument, method));
        };
        auto status = [&](bool shown, bool done) {
            NodeOf(_statusImage.Get())->SetActive(shown);
            if (shown)
                _statusImage->Sprite = done ? _doneIcon : _crossIcon;
        };
        auto bigButton = [&](const char* label) {
            NodeOf(_bigButton.Get())->SetActive(label != nullptr);
            if (label)
                _bigButtonText->SetText(_localization->Localize(label));
        };
        switch (_input->CurrentLoginState) {
        case LoginViewState::Authorize:
            status(false, false);
            describe(Keys::SaveProgressTitle, Keys::SaveProgressDescription, platformWord);
            // Has to follow describe(), whose description it replaces when someone is signed in.
            DescribeSignedInAccount(platform);
            bigButton(nullptr);
            // Both labels are passed because the choice falls per button: Google may offer to sign
            // out while Apple still offers to log in.
            SetupLoginButtons(platform, true, Keys::SignOutButton, Keys::Login);
            break;
        case LoginViewState::LoginSuccess:
            status(true, true);
            describe(Keys::SuccessTitle, SuccessDescription(*_input), method);
            bigButton(Keys::Continue);
            SetupLoginButtons(platform, false, nullptr, nullptr);
            break;
        case LoginViewState::LoginCancel:
            status(true, false);
            describe(Keys::FailureTitle, Keys::FailureDescription, method);
            bigButton(Keys::TryAgain);
            SetupLoginButtons(platform, false, nullptr, nullptr);
            break;
        case LoginViewState::LoginError:
            status(true, false);
            describe(Keys::ErrorTitle, Keys::ErrorDescription, method);
            bigButton(Keys::TryAgain);
            SetupLoginButtons(platform, false, nullptr, nullptr);
            break;
        case LoginViewState::LogoutConfirmation:
            status(false, false);
            describe(Keys::LogOutConfirmationTitle, Keys::LogOutConfirmationDescription, method);
            bigButton(nullptr);
            NodeOf(_yesNoContainer.Get())->SetActive(true);
            SetupLoginButtons(platform, false, nullptr, nullptr);
            break;
        case LoginViewState::LogoutSuccessful:
            status(true, false);
            describe(Keys::LogOutSuccessfulTitle, Keys::LogOutSuccessfulDescription, method);
            bigButton(Keys::Continue);
            SetupLoginButtons(platform, false, nullptr, nullptr);
            break;
        // A new state needs its own case above; PlayOpenSound() would take it without complaint
        // and play the swoosh.
        default:
            throw std::out_of_range("The login popup has no such state");
        }
    }

    /// A sign-in that led to another account says whose progress the game goes on with; one on the account signed in
    /// says whether the progress is saved there yet.
    static const char* SuccessDescription(const LoginPopupInput& input) {
        // A change of account outweighs the saved flag: `Unsettled` with IsSaved true still gives
        // the unsettled text. The flag decides for the values not listed here.
        switch (input.Switch) {
        case Features::Server::AccountSwitch::ToAccountsProgress:
        case Features::Server::AccountSwitch::ToAccountsFullerCopy:
            return Keys::SwitchToAccountsProgressDescription;
        case Features::Server::AccountSwitch::WithDevicesProgress:
            return Keys::SwitchWithDevicesProgressDescription;
        // Whose progress the game goes on with is not known yet: the start compares the two.
        case Features::Server::AccountSwitch::Unsettled:
            return Keys::SwitchUnsettledDescription;
        default:
            return input.IsSaved ? Keys::SuccessDescription : Keys::NotSavedYetDescription;
        }
    }

    /// Signed in, the main state says with which account rather than why to sign in.
    void DescribeSignedInAccount(RuntimePlatform platform) {
        const auto offered = _availableServiceNames.find(platform);
        if (offered == _availableServiceNames.end())
            return;
        // The table's order breaks a tie: with both services signed in on an iPhone, Google comes
        // first and is the one described.
        const auto signedIn = std::ranges::find_if(
            offered->second, [this](LoginServiceName service) { return _login->IsServiceLoggedIn(service); });
        if (signedIn == offered->second.end())
            return;
        const bool google = *signedIn == LoginServiceName::Google;
        const std::string method = _localization->Localize(google ? Keys::GoogleWord : Keys::AppleWord);
        // Both stay empty when the service is signed in but gives no account, which leads to the
        // shorter description below.
        std::string name, email;
        if (google) {
            // Assigning through std::tie copies the strings, so they outlast `account`, which ends
            // with this branch.
            if (const std::optional<Platform::GoogleIdentity> account = _google->SignedInAccount())
                std::tie(name, email) = std::tie(account->Name, account->Email);
        } else if (const std::optional<Platform::AppleIdentity> account = _apple->SignedInAccount()) {
            std::tie(name, email) = std::tie(account->Name, account->Email);
        }
        // A name such as Ann with an e-mail address gives the name followed by the address in
        // brackets; an address or a name alone stands by itself; with neither, the text is empty.
        const std::string account = !name.empty() && !email.empty() ? name + " (" + email + ")"
                                    : !email.empty()                ? email
                                                                    : name;
        _description->SetText(account.empty()
                                  ? Format(_localization->Localize(Keys::SignedInDescription), method)
                                  : Format(_localization->Localize(Keys::SignedInAsDescription), method, account));
    }

    // Decides for each service whether its button is seen and what it says. Callers that pass
    // false may pass null labels, since a hidden button is skipped before its text is set.
    void SetupLoginButtons(RuntimePlatform platform, bool activeState, const char* logoutText, const char* loginText) {
        const auto offered = _availableServiceNames.find(platform);
        if (offered == _availableServiceNames.end())
            return;
        const std::pair<LoginServiceName, std::pair<Handle<Button>, Handle<Text>>> buttons[] = {
            {LoginServiceName::Google, {_googleButton, _googleButtonText}},
            {LoginServiceName::Apple, {_appleButton, _appleButtonText}}};
        for (const auto& [service, button] : buttons) {
            const bool listed =
                std::find(offered->second.begin(), offered->second.end(), service) != offered->second.end();
            // On Android the Apple button is hidden even in the authorize state, as the table
            // lists Google alone.
            NodeOf(button.first.Get())->SetActive(listed && activeState);
            if (!listed || !activeState)
                continue;
            // A signed-in service gets the logout label. Without one it falls back to the login
            // label, and with both null the text stays as it was.
            if (_login->IsServiceLoggedIn(service) && logoutText)
                button.second->SetText(_localization->Localize(logoutText));
            else if (loginText)
                button.second->SetText(_localization->Localize(loginText));
        }
    }

    Handle<Button> _bigButton;
    Handle<Image> _statusImage;
    Sprite _doneIcon;
    Sprite _crossIcon;
    Handle<Button> _appleButton;
    Handle<Button> _googleButton;
    Handle<Button> _smallRedButton;
    Handle<Button> _smallGreenButton;
    Handle<Node> _yesNoContainer;
    Handle<Text> _title;
    Handle<Text> _description;
    Handle<Text> _bigButtonText;
    Handle<Text> _appleButtonText;
    Handle<Text> _googleButtonText;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Features::Server::IServerGlobalLoginService> _login;
    Inject<Platform::IGoogleSignIn> _google;
    Inject<Platform::IAppleSignIn> _apple;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Platform::PlatformSettings> _settings;
    std::map<RuntimePlatform, std::vector<LoginServiceName>> _availableServiceNames;

    FIELDS_AFTER(PopupViewBase, _bigButton, _statusImage, _doneIcon, _crossIcon, _appleButton, _googleButton,
                 _smallRedButton, _smallGreenButton, _yesNoContainer, _title, _description, _bigButtonText,
                 _appleButtonText, _googleButtonText);
};

// The answer lies in the input, so it can still be read there after the popup has closed. Unless a
// button is tapped, the response stays as the opener left it.
class LoginPopupViewController final : public PopupController<ILoginPopupView> {
public:
    Task<> StartFlow() override {
        // Connected before the view is shown, so that a tap during the opening counts too.
        Subscribes();
        co_await ShowView();
        co_await _closed;
    }

private:
    void Subscribes() {
        // `Ok` with a service names the one whose button was tapped, `Ok` without one agrees to
        // the state's own question or message. The red button answers `Other`, so that a refusal
        // can be told from closing the popup.
        Answer(_view->OnCommonButtonClicked, LoginResponse::Ok());
        Answer(_view->OnYesButtonClicked, LoginResponse::Ok());
        Answer(_view->OnCloseButtonClicked, LoginResponse::Cancel());
        Answer(_view->OnNoButtonClicked, LoginResponse::Other());
        Answer(_view->OnGoogleButtonClicked, LoginResponse::Ok(LoginServiceName::Google));
        Answer(_view->OnAppleButtonClicked, LoginResponse::Ok(LoginServiceName::Apple));
    }

    // The response is captured by value because it is a parameter, gone long before the tap; the
    // event is needed at the subscription alone.
    void Answer(Event<>& event, LoginResponse response) {
        event.Subscribe(this, [this, response] {
            _sounds->PlaySound(SoundType::TapAnyButton);
            _vibrate->VibrateLight();
            // Two taps on different buttons before the popup is gone leave the first response; the
            // later tap still sounds and calls Close() again.
            if (!_answered) {
                _answered = true;
                _input->LoginServiceResponse = response;
            }
            Close();
        });
    }

    bool _answered = false;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibrate;
};

// The stand-ins of the phone's account choosers, for Google and for Apple.

/// The phone's dialog comes over everything the game shows, its loader included.
template <class IChooserView>
class AccountChooserView : public PopupView<IChooserView> {
private:
    static constexpr int OverEverythingSortingOrder = 15;

    void WhenCreated() override {
        this->ForwardClose(this->OnClose);
        // The lambda takes `row` by value, as the loop's variable is gone when a button is tapped.
        // The number it reports is an index into Identities, since WhenShown() fills the rows in
        // that order.
        for (size_t row = 0; row < _rows.size(); ++row)
            this->Forward(_rows[row], {this, [this, row] { this->OnChosen.Invoke(static_cast<int>(row)); }});
    }

    void WhenShown() override {
        _picker->Pick(OverEverythingSortingOrder);
        const auto& identities = this->_input->Identities;
        // With four rows and two accounts, rows 0 and 1 are filled and rows 2 and 3 hidden.
        // Accounts beyond the last row are not offered.
        for (size_t row = 0; row < _rows.size(); ++row) {
            const bool used = row < identities.size();
            NodeOf(_rows[row].Get())->SetActive(used);
            if (!used)
                continue;
            _names[row]->SetText(identities[row].Name);
            _emails[row]->SetText(identities[row].Email);
        }
    }

    // The three lists run in step: entry n of each belongs to row n, so _names and _emails need at
    // least as many entries as there are rows in use.
    std::vector<Handle<Button>> _rows;
    std::vector<Handle<Text>> _names;
    std::vector<Handle<Text>> _emails;
    Handle<UIElementPicker> _picker;

    FIELDS_AFTER(PopupViewBase, _rows, _names, _emails, _picker);
};

class GoogleAccountChooserView final : public AccountChooserView<IGoogleAccountChooserView> {};
class AppleAccountChooserView final : public AccountChooserView<IAppleAccountChooserView> {};

template <class IChooserView>
class AccountChooserController final : public PopupController<IChooserView> {
public:
    Task<> StartFlow() override {
        this->_view->OnChosen.Subscribe(this, [this](int row) {
            // Stored before Close(), so the row is in place when the waiting AccountChooserRule
            // reads it.
            this->_input->Chosen = row;
            this->Close();
        });
        // Closing without a choice leaves `Chosen` as it was when the input was made.
        this->_view->OnClose.Subscribe(this, [this] { this->Close(); });
        co_await this->ShowView();
        co_await this->_closed;
    }
};

using GoogleAccountChooserController = AccountChooserController<IGoogleAccountChooserView>;
using AppleAccountChooserController = AccountChooserController<IAppleAccountChooserView>;

/// Opens the chooser when a stand-in sign-in asks for an account, and hands it the answer.
template <class SignIn, class Identity, class ChooserInput, class IChooserView>
class AccountChooserRule final : public IInitializable {
public:
    void Initialize() override { _signIn->OnChooserWanted.Subscribe(this, &AccountChooserRule::Choose); }

private:
    Task<> Choose(std::vector<Identity> identities) {
        // Held here across the wait, so the answer can be read after the popup has gone.
        auto input = Make<ChooserInput>(std::move(identities));
        co_await _views->Show<IChooserView>(input);
        // Reached after a plain close as well, so the sign-in gets an answer either way and is not
        // left waiting.
        _signIn->AnswerChooser(input->Chosen);
    }

    Inject<SignIn> _signIn;
    Inject<IViewService> _views;
};

using GoogleAccountChooserRule = AccountChooserRule<Platform::IGoogleSignIn, Platform::GoogleIdentity,
                                                    GoogleAccountChooserInput, IGoogleAccountChooserView>;
using AppleAccountChooserRule = AccountChooserRule<Platform::IAppleSignIn, Platform::AppleIdentity,
                                                   AppleAccountChooserInput, IAppleAccountChooserView>;

}

REGISTER_TYPE(LoginPopupView);
REGISTER_TYPE(GoogleAccountChooserView);
REGISTER_TYPE(AppleAccountChooserView);
REGISTER_VIEW(ILoginPopupView, Popup, LoginPopupViewController);
REGISTER_VIEW(IGoogleAccountChooserView, Popup, GoogleAccountChooserController);
REGISTER_VIEW(IAppleAccountChooserView, Popup, AppleAccountChooserController);

void LoginPopupInstaller::Install(Container& container) {
    InstallRule<GoogleAccountChooserRule>(container);
    InstallRule<AppleAccountChooserRule>(container);
}

REGISTER_INSTALLER(Features, LoginPopupInstaller);

}
