/*
 * Lets the player pick an avatar and edit a nickname, and saves both on confirmation. The view
 * gathers input from the nickname presenter and the avatar grid, shows their errors in one shared
 * text line, and locks the confirm button while the nickname is invalid. The controller fills the
 * grid, shows the popup, reports the advertisement offer and waits for the close.
 */
#include "game/popups/account_settings/account_settings_popup.h"

#include "core/services/localization.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "game/features/player/player_services.h"
#include "game/popups/account_settings/avatar_scroller.h"
#include "game/popups/account_settings/nickname_presenter.h"
#include "game/services/analytics/ad_analytic_service.h"

namespace Pelagrin::Game::Popups {

class AccountSettingsPopupView final : public PopupView<IAccountSettingsPopupView> {
public:
    void LoadAvatarsData() override { _avatarScroller->LoadData(); }
    std::string GetCurrentAvatarId() const override { return _avatarScroller->GetCurrentAvatarId(); }
    std::string GetCurrentNickname() const override { return _nicknamePresenter->CurrentUsername(); }

private:
    void WhenCreated() override {
        Forward(_confirmButton, OnConfirmClick);
        _nicknamePresenter->OnInputError.Subscribe(this, &AccountSettingsPopupView::ConfirmButtonStateHandler);
        // The presenter reports an error as an enum value, which is turned into a key and
        // localized here, while the grid below sends text that is localized already. Both end in
        // AnimateErrorText.
        _nicknamePresenter->OnInputErrorTextHandler.Subscribe(
            this, [this](NicknameInputErrorType error) { AnimateErrorText(_localization->Localize(KeyOf(error))); });
        _avatarScroller->OnLockedAvatarClicked.Subscribe(this, &AccountSettingsPopupView::AnimateErrorText);
    }

    void ConfirmButtonStateHandler(bool valid) { _confirmButton->Interactable = valid; }

    static const char* KeyOf(NicknameInputErrorType error) {
        switch (error) {
        case NicknameInputErrorType::WrongSymbol:
            return "ui/nickname/01";
        case NicknameInputErrorType::TooShort:
            return "ui/nickname/02";
        case NicknameInputErrorType::ClosedAvatar:
            return "ui/nickname/03";
        default:
            return "";
        }
    }

    // Runs for 4.6 seconds in all: 0.6 to fade and scale in together, 2 of rest, 1 to fade out and
    // 1 more before the node is switched off.
    void AnimateErrorText(const std::string& text) {
        Node& line = _errorText->GetNode();
        // An earlier run drives the same text and ends by hiding its node, so left alive it would
        // cut the new message short.
        _errorTextSequence.Kill();
        _errorText->SetAlpha(0);
        _errorText->SetText(text);
        line.SetActive(true);
        _errorTextSequence = Sequence(this)
                                 .Append(Tweens::Fade(_errorText, 1, 0.6f))
                                 .Join(Tweens::Scale(line, 1, 0.6f))
                                 .AppendInterval(2)
                                 .Append(Tweens::Fade(_errorText, 0, 1))
                                 .AppendInterval(1)
                                 .OnComplete({this, [this] { _errorText->GetNode().SetActive(false); }});
    }

    Handle<NicknamePresenter> _nicknamePresenter;
    Handle<AvatarScrollerController> _avatarScroller;
    Handle<Button> _confirmButton;
    Handle<Text> _errorText;
    Inject<Core::Services::ILocalization> _localization;
    Tween _errorTextSequence;

    FIELDS_AFTER(PopupViewBase, _nicknamePresenter, _avatarScroller, _confirmButton, _errorText);
};

class AccountSettingsPopupViewController final : public PopupController<IAccountSettingsPopupView> {
public:
    Task<> StartFlow() override {
        _view->OnConfirmClick.Subscribe(this, &AccountSettingsPopupViewController::OnConfirmFlow);
        // The grid is filled before the popup appears, so the player does not see it empty. This
        // also sets the current avatar id that OnConfirmFlow reads back.
        _view->LoadAvatarsData();
        co_await ShowView();
        // Comes after the show has finished, so that the offer is reported once the player can see
        // it.
        TryTrackRewardedAdsAnalytics(*_avatarService, *_adAnalyticService);
        co_await _closed;
    }

private:
    // Until this runs, the chosen avatar and the typed nickname live only in the view's
    // components, so both are read and saved before the popup is closed.
    void OnConfirmFlow() {
        _avatarService->SaveProfileAvatar(_view->GetCurrentAvatarId());
        _avatarService->SaveNickname(_view->GetCurrentNickname());
        Close();
    }

    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<Services::AdAnalyticService> _adAnalyticService;
};

REGISTER_TYPE(AccountSettingsPopupView);
REGISTER_VIEW(IAccountSettingsPopupView, Popup, AccountSettingsPopupViewController);

}
