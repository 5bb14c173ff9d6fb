/*
 * Presents the bar, slides it in and out, and shows the player's avatar. WhenCreated records the
 * layout position and parks the bar, invisible, at a raised one; PlayShow and PlayHide then move
 * it between these two heights. Button clicks are passed on as the interface's events, with no
 * decision taken here. The avatar is followed from WhenShown until the bar hides or is disposed.
 */
#include "core/services/energy_service.h"
#include "core/views/view_base.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/player/player_services.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/safe_insets.h"

namespace Pelagrin::Game::Screens::Components {

class StatusBarWidgetView final : public View<IStatusBarWidgetView> {
public:
    void ChangeActiveState(bool active) override { GetNode().SetActive(active); }

    // The canvas group may be absent; the call then has no effect, as in SetAlpha.
    void ChangeInteractableState(bool active) override {
        if (_canvasGroup)
            _canvasGroup->Interactable = active;
    }

    Handle<IHealthStatusBarView> HealthView() const override { return _healthView; }
    Handle<ICoinStatusBarView> CoinView() const override { return _coinView; }
    Handle<IEnergyStatusBarView> EnergyView() const override { return _energyView; }
    Handle<ITicketsStatusBarView> TicketsView() const override { return _ticketsView; }
    Handle<Image> NotificationImage() const override { return _notificationImage; }

    // Covers a view disposed without PlayHide, which is the other place where the avatar
    // subscription ends.
    void Dispose() override {
        _avatarSubscription.Dispose();
        View::Dispose();
    }

private:
    // The layout position must be read before the bar is moved, since PlayShow returns to it.
    // Alpha 0 keeps the bar unseen until WhenShown.
    void WhenCreated() override {
        GetNode().SetAsFirstSibling();
        SetAlpha(0);
        _statusBarStartPosition = _statusBar->AnchoredPosition();
        // With the default offset of 50 and a top inset of 44, the hidden height is 94, so the
        // bar's lower edge rests 94 above its anchor. The inset is read once, at creation.
        _outsideSafeAreaHeightTop = _offsetY + Core::SafeInsets(GetNode()).Top;
        _statusBar->SetAnchoredPosition({_statusBarStartPosition.x, _outsideSafeAreaHeightTop});

        Forward(_settingsButton, OnSettingsClick);
        Forward(_avatarButton, OnAvatarClick);
    }

    // The avatar is refreshed before subscribing because changes made while the bar was hidden
    // were not heard. The IsActive check prevents a second subscription if the bar is shown again
    // without having been hidden.
    void WhenShown() override {
        if (!_energyService->IsEnabled())
            _energyView->SetActive(false);
        UpdateAvatar();
        if (!_avatarSubscription.IsActive())
            _avatarSubscription = _avatarService->OnProfileAvatarUpdated.Subscribe(this, [this] { UpdateAvatar(); });
        SetAlpha(1);
    }

    Task<> PlayShow(CancellationToken) override { return SlideTo(_statusBarStartPosition.y).Wait(); }

    // Alpha drops to 0 on completion, not at the start, so the bar stays visible while it slides
    // away.
    Task<> PlayHide(CancellationToken) override {
        _avatarSubscription.Dispose();
        return SlideTo(_outsideSafeAreaHeightTop).OnComplete({this, [this] { SetAlpha(0); }}).Wait();
    }

    // Kills the running slide first; otherwise a show that comes during a hide would leave two
    // tweens writing the same y.
    Tween SlideTo(float y) {
        _slide.Kill();
        return _slide = Tweens::AnchoredMoveY(_statusBar, y, _animationDuration).SetEase(_animationEase);
    }

    void SetAlpha(float alpha) {
        if (_canvasGroup)
            _canvasGroup->Alpha = alpha;
    }

    // The lambda keeps a reference to the event, so pass a member of this view, as WhenCreated
    // does, and never a local. Feedback comes before the listeners run.
    void Forward(Borrowed<Button> button, Event<>& event) {
        button->OnClick.Subscribe(this, [this, &event] {
            _feedback.Tap();
            event.Invoke();
        });
    }

    // Removes the previous animated avatar first, so repeated updates do not stack them. The still
    // sprite and the frame are set in either case; an animated avatar is added as a child of the
    // image if there is one.
    void UpdateAvatar() {
        if (_animatedAvatar)
            _animatedAvatar->Destroy();
        const Core::Data::AvatarData avatar =
            _avatarService->GetAvatarFromId(_profileService->GetProfile()->AvatarID());
        _avatar->Sprite = avatar.Sprite;
        _avatarFrame->Sprite = avatar.Frame;
        if (!avatar.AnimatedAvatar)
            return;
        _animatedAvatar = avatar.AnimatedAvatar.Instantiate(_avatar->GetNode());
        // Fits by width alone: an image 120 wide and an animation 240 wide give a scale of 0.5.
        // The animation's width must not be zero.
        _animatedAvatar->SetLocalScale(_avatar->GetNode().Size().x / _animatedAvatar->Size().x);
    }

    Handle<IHealthStatusBarView> _healthView;
    Handle<ICoinStatusBarView> _coinView;
    Handle<IEnergyStatusBarView> _energyView;
    Handle<ITicketsStatusBarView> _ticketsView;
    Handle<CanvasGroup> _canvasGroup;
    Handle<Button> _settingsButton;
    Handle<Button> _avatarButton;
    Handle<Image> _notificationImage;
    Handle<Image> _avatar;
    Handle<Image> _avatarFrame;
    /// What slides. Its pivot is on its lower edge.
    Handle<Node> _statusBar;
    Curve _animationEase = Ease::OutCubic;
    float _animationDuration = 0.4f;
    float _offsetY = 50;

    Inject<Core::Services::IEnergyService> _energyService;
    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<Features::Player::IProfileService> _profileService;
    ButtonFeedback _feedback;

    Vec2 _statusBarStartPosition;
    float _outsideSafeAreaHeightTop = 0;
    Tween _slide;
    // Active while the bar is shown; PlayHide and Dispose end it.
    Subscription _avatarSubscription;
    Handle<Node> _animatedAvatar;

    FIELDS(_healthView, _coinView, _energyView, _ticketsView, _canvasGroup, _settingsButton, _avatarButton,
           _notificationImage, _avatar, _avatarFrame, _statusBar, _animationEase, _animationDuration, _offsetY);
};

REGISTER_TYPE(StatusBarWidgetView);

}
