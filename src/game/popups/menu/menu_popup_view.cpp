/*
 * Draws the menu as a drawer that slides in from x = 0 to its designed place and back again.
 * `WhenCreated` fills in the player's profile and user id and parks the drawer; `PlayShow` and
 * `PlayHide` move it, and the buttons are wired only once it has arrived. The entries that end the
 * menu go through `Choices`, which ties each button to the response that the controller receives.
 * Support, privacy policy, consent and copying the user id are handled here without raising a
 * choice, so they do not close the menu through `OnChosen`.
 */
#include "core/views/popup_view.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/features/player/player_services.h"
#include "game/popups/menu/menu_links.h"
#include "game/popups/menu/menu_popup.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Popups {

class MenuPopupView final : public PopupView<IMenuPopupView> {
public:
    // Does not stop at the first match, because a choice may have several buttons:
    // `OpenAccountMenu` has both the account button and the avatar. A choice that is not in
    // `Choices` changes nothing.
    void SetAvailable(MenuPopupViewResponse choice, bool available) override {
        for (const auto& [button, response] : Choices()) {
            if (response == choice)
                button->GetNode().SetActive(available);
        }
    }

private:
    // The one table behind both the visibility and the clicks of the entries. A button left out of
    // it can neither be hidden by `SetAvailable` nor raise `OnChosen`.
    std::vector<std::pair<Handle<Button>, MenuPopupViewResponse>> Choices() const {
        using enum MenuPopupViewResponse;
        return {{_accountButton, OpenAccountMenu}, {_accountAvatarButton, OpenAccountMenu},
                {_settingsButton, OpenSettings},   {_storeButton, OpenStore},
                {_calendarButton, OpenCalendar},   {_roadmapButton, OpenRoadmap},
                {_loginButton, OpenSaveProgress}};
    }

    void WhenCreated() override {
        SetupProfile();
        UpdateUserId(Features::Server::ConnectionModel::UserId());
        // The designed position has to be read before the next line overwrites it, as `PlayShow`
        // slides to the value kept here.
        _cachedBackgroundPosition = _background->AnchoredPosition().x;
        _background->SetAnchoredPosition({0, _background->AnchoredPosition().y});
    }

    /// On a short screen, or with every entry on, the column would run into the shore at the foot of the drawer: it
    /// then shrinks towards its top until its last entry ends above the shore.
    void LateUpdate() override {
        if (!_column || !_shore || !_column->Parent())
            return;
        const Node& drawer = *_column->Parent();
        const Rect drawerRect = drawer.WorldRect();
        // A drawer without height has not been laid out, and dividing by it below would give no
        // usable ratio.
        if (drawerRect.Height <= 0)
            return;
        // World rectangles are converted to the drawer's own units, in which the gap and the
        // preferred size are given. A drawer 2000 units high that covers 10 in the world gives 200
        // units for each.
        const float unitsPerWorld = drawer.Size().y / drawerRect.Height;
        const float room = (_column->WorldRect().Max().y - _shore->WorldRect().Max().y) * unitsPerWorld - ShoreGap;
        // Taken from the layout and not from the world rectangle, which already includes the scale
        // set in an earlier frame.
        const float needed = Layout::PreferredSize(*_column, _column->Size().x).y;
        // With 1584 units of room and 1800 needed, the scale is 0.88. With 2400 needed it would be
        // 0.66 and is held at 0.7, and a room below zero ends at 0.7 too. A column that fits goes
        // back to 1.
        const float scale = needed > room && needed > 0 ? std::max(room / needed, SmallestScale) : 1.f;
        // Tiny differences are ignored, so the node is not touched again in each frame.
        if (std::abs(_column->LocalScale().x - scale) > 0.001f)
            _column->SetLocalScale(scale);
    }

    void SetupProfile() {
        const auto profile = _profileService->GetProfile();
        const Core::Data::AvatarData avatar = _avatarService->GetAvatarFromId(profile->AvatarID());
        _avatar->Sprite = avatar.Sprite;
        _frame->Sprite = avatar.Frame;
        if (avatar.AnimatedAvatar) {
            const Handle<Node> animated = avatar.AnimatedAvatar.Instantiate(_avatar->GetNode());
            // Fits the animation to the width of the avatar's node: one 240 wide in a node of 120
            // gets 0.5. Without a width it keeps its own scale, which also avoids a division by
            // zero.
            if (animated->Size().x > 0)
                animated->SetLocalScale(_avatar->GetNode().Size().x / animated->Size().x);
        }
        _nickname->SetText(GetDisplayNickname(profile->Nickname()));
        _notificationImage->SetActive(!_avatarNotification->AllAvatarsIsCheck());
    }

    // Up to 9 characters are shown whole, and from 10 on the first 8 and two dots: "Alexander"
    // stays, "Alexandria" becomes "Alexandr..". Length and cut go through `Utf8`, so a character
    // of several bytes is not split.
    static std::string GetDisplayNickname(const std::string& fullNickname) {
        return Utf8::Length(fullNickname) < 10 ? fullNickname : Utf8::Substring(fullNickname, 0, 8) + "..";
    }

    void UpdateUserId(const std::string& userId) {
        _userIdText->SetText(userId);
        // Without an id the whole block goes, and the copy button has nothing to offer.
        _userIdContainer->SetActive(!userId.empty());
        _userIdCopiedGroup->Alpha = 0;
    }

    Task<> PlayShow(CancellationToken token) override {
        PopupViewBase::PlayShow(token);
        co_await Tweens::AnchoredMoveX(_background, _cachedBackgroundPosition, 0.2f).SetEase(Ease::OutCubic);
        // The popup may have started to hide during the slide, and then its buttons must not be
        // wired any more.
        if (ViewState() == ViewState::Shown)
            ForwardButtons();
    }

    Task<> PlayHide(CancellationToken token) override {
        PopupViewBase::PlayHide(std::move(token));
        // Stops a slide-in that is still running, which would otherwise pull the drawer the other
        // way.
        Tweens::KillAll(_background);
        return Tweens::AnchoredMoveX(_background, 0, 0.15f).SetEase(Ease::OutExpo).Wait();
    }

    void ForwardButtons() {
        // The response is captured by value, because the table is a temporary that is gone after
        // the loop while the handlers live on.
        for (const auto& [button, response] : Choices())
            Forward(button, {this, [this, response] { OnChosen.Invoke(response); }});
        ForwardClose(OnCloseClick);
        Forward(_support, {this, [] { OpenSupportPage(); }});
        Forward(_privacyPolicy, {this, [] { OpenPrivacyPolicy(); }});
        Forward(_withdrawConsent, {this, &MenuPopupView::WithdrawConsentButtonClickHandler});
        Forward(_userIdButton, {this, &MenuPopupView::CopyUserIDToClipboard});
    }

    void WithdrawConsentButtonClickHandler() {
        Platform::Get<Platform::IQuenzel>()->RevokeGdprConsent();
        _withdrawConsentText->SetKey("ui/menu/consent_withdrawn");
    }

    void CopyUserIDToClipboard() {
        Platform::Get<Platform::IClipboard>()->SetText(_userIdText->GetText());
        AnimationOnCopy();
    }

    void AnimationOnCopy() {
        // A repeated click starts the hint over from invisible instead of letting two sequences
        // change the same alpha. With the default durations it takes 0.15 + 0.6 + 0.15 = 0.9 in
        // all.
        Tweens::KillAll(_userIdCopiedGroup);
        _userIdCopiedGroup->Alpha = 0;
        Sequence(_userIdCopiedGroup)
            .Append(Tweens::Fade(_userIdCopiedGroup, 1, _copiedTextFadeDuration).SetEase(_copiedFadeEase))
            .AppendInterval(_copiedTextShowDuration)
            .Append(Tweens::Fade(_userIdCopiedGroup, 0, _copiedTextFadeDuration));
    }

    // In the drawer's own units, taken off the room before the scale is worked out.
    static constexpr float ShoreGap = 16;
    // The entries get no smaller than this, even if the column then reaches past the shore.
    static constexpr float SmallestScale = 0.7f;

    /// The drawer. Its designed place is the open one, and at x = 0 it is off the screen.
    Handle<Node> _background;
    /// The header and the entries, and the picture at the foot of the drawer that they keep above.
    Handle<Node> _column;
    Handle<Node> _shore;
    Handle<Image> _avatar;
    Handle<Image> _frame;
    Handle<Text> _nickname;
    Handle<Node> _notificationImage;
    Handle<Button> _accountButton;
    Handle<Button> _accountAvatarButton;
    Handle<Button> _settingsButton;
    Handle<Button> _storeButton;
    Handle<Button> _calendarButton;
    Handle<Button> _roadmapButton;
    Handle<Button> _loginButton;
    Handle<Button> _support;
    Handle<Button> _privacyPolicy;
    Handle<Button> _withdrawConsent;
    Handle<Text> _withdrawConsentText;
    Handle<Node> _userIdContainer;
    Handle<Button> _userIdButton;
    Handle<Text> _userIdText;
    Handle<CanvasGroup> _userIdCopiedGroup;
    float _copiedTextFadeDuration = 0.15f;
    float _copiedTextShowDuration = 0.6f;
    Ease _copiedFadeEase = Ease::OutQuad;

    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<Features::Player::IProfileService> _profileService;
    Inject<Features::Player::IAvatarNotification> _avatarNotification;
    float _cachedBackgroundPosition = 0;

    FIELDS_AFTER(PopupViewBase, _background, _column, _shore, _avatar, _frame, _nickname, _notificationImage,
                 _accountButton, _accountAvatarButton, _settingsButton, _storeButton, _calendarButton, _roadmapButton,
                 _loginButton, _support, _privacyPolicy, _withdrawConsent, _withdrawConsentText, _userIdContainer,
                 _userIdButton, _userIdText, _userIdCopiedGroup, _copiedTextFadeDuration, _copiedTextShowDuration,
                 _copiedFadeEase);
};

REGISTER_TYPE(MenuPopupView);

}
