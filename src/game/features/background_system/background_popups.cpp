/*
 * Runs two popups: one that shrinks a captured copy of the finished picture into a paper frame,
 * and one that presents a won piece. Each view plays its opening in `PlayShow` and reports the
 * player's tap through `OnClose`. A shared controller awaits the opening, then listens for that
 * event, closes the popup and ends its flow. The finished-picture popup also calls back to its
 * opener in the middle of the opening, once its copy is on display.
 */
#include "game/features/background_system/background_popups.h"

#include "core/sound/sound_service.h"
#include "core/utilities/idle_motion.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_holder.h"
#include "engine/clips/animation.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

using Core::SoundSystem::UISoundType;

namespace {

class BackgroundCompletePanelView final : public PopupView<IBackgroundCompletePanelView> {
private:
    static constexpr float SMALL_ELEMENTS_ANIMATION_TIME = 0.28f;

    void WhenCreated() override {
        // The paper, the fade and the button start out of sight, and the frame starts at
        // full-screen size, so that `PlayShow` has only to reveal and shrink them.
        _paperCanvasGroup->Alpha = 0;
        _backgroundFade->SetEnabled(false);
        _button->GetNode().SetLocalScale(0);
        Forward(_button, {this, &BackgroundCompletePanelView::Close}, TapFeedback::None);
        _popupRect->SetLocalScale(FullScreenScale());
    }

    /// At this scale the copy lies on the picture that it was taken of.
    float FullScreenScale() const {
        constexpr float Scale = 1.923f;
        constexpr float TallScreen = 2280;
        const float canvasFactor = _viewHolder->ViewRoot()->Canvas->ScaleFactor();
        // A screen 2736 high gives 2736 / 2280 = 1.2, and with a canvas factor of 1.5 the result
        // is 1.923 * 1.2 / 1.5 = 1.5384. Heights up to 2280 and canvas factors up to 1 leave 1.923
        // as it is.
        return Scale * std::max(Screen::Height() / TallScreen, 1.0f) / std::max(canvasFactor, 1.0f);
    }

    Task<> PlayShow(CancellationToken token) override {
        // The copy is taken before the popup's own show begins, while the camera still sees the
        // finished picture.
        Capture(*_input->Camera);
        co_await NextFrame(DestroyToken());
        co_await PopupViewBase::PlayShow(token);

        _paperCanvasGroup->Alpha = 1;
        _backgroundFade->SetEnabled(true);
        // The callback may replace the real background, so it has to wait until the copy is
        // visible; run earlier, the change could be seen.
        _input->OnReadyToChangeBackground();
        _animation->Play(_showAnimation);
        const float length = _animation->Length(_showAnimation);
        Tweens::Scale(_popupRect, 1, length).SetEase(_scaleDownCurve);
        co_await Delay(length, DestroyToken());

        _button->GetNode().SetLocalScale(0.3f);
        // The text starts to pulse only when the button has reached full size.
        Tweens::Scale(_button->GetNode(), 1, SMALL_ELEMENTS_ANIMATION_TIME)
            .OnComplete({this, [this] { _textPingPongScale->SetEnabled(true); }});
    }

    void Capture(Camera& camera) {
        const auto height = static_cast<int>(Screen::Height());
        // This changes the caller's camera, and the size is not put back here.
        camera.OrthographicSize = 10.24f;
        // The integer division comes first: a height of 1922 gives 480 * 3 = 1440, so the capture
        // is 1440 by 1922, close to 3:4.
        _backgroundImage->Sprite = camera.Capture({height / 4 * 3, height});
    }

    Task<> Close() {
        _soundService->PlaySound(UISoundType::PopupSwoosh);
        // Hiding the button first keeps a second tap from starting another close while the clip
        // plays.
        _button->GetNode().SetActive(false);
        _animation->Play(_hideAnimation);
        co_await Delay(_animation->Length(_hideAnimation), DestroyToken());
        _vibration->VibrateLight();
        // Raised last, because the controller answers it by closing the view, which would cut the
        // hide clip short.
        OnClose.Invoke();
    }

    Handle<Button> _button;
    Handle<Image> _backgroundImage;
    Handle<Utilities::PingPongScale> _textPingPongScale;
    Handle<Animation> _animation;
    std::string _showAnimation;
    std::string _hideAnimation;
    Handle<CanvasGroup> _paperCanvasGroup;
    Handle<Image> _backgroundFade;
    Handle<Node> _popupRect;
    Curve _scaleDownCurve = Ease::InOutCubic;
    Inject<IViewHolder> _viewHolder;

    FIELDS_AFTER(PopupViewBase, _button, _backgroundImage, _textPingPongScale, _animation, _showAnimation,
                 _hideAnimation, _paperCanvasGroup, _backgroundFade, _popupRect, _scaleDownCurve);
};

class PuzzleCollectPopupView final : public PopupView<IPuzzleCollectPopupView> {
public:
    // Registered as an operation at the end of the file, so a rename has to be made in both
    // places.
    void OnAnimationStarDrop() {
        _soundService->PlaySound(UISoundType::StarHit);
        _vibration->VibrateLight();
    }

private:
    void WhenCreated() override { Forward(_confirmButton, OnClose); }

    Task<> PlayShow(CancellationToken token) override {
        co_await PopupViewBase::PlayShow(token);
        _animations->Play(_appearanceClip);
        co_await Delay(_animations->Length(_appearanceClip), DestroyToken());
        _animations->Play(_idleClip);
        // Enabled after the appearance clip has run its length, so the player sees the whole
        // opening before confirming.
        _confirmButton->Interactable = true;
    }

    Handle<Animation> _animations;
    Handle<Button> _confirmButton;
    std::string _idleClip;
    std::string _appearanceClip;

    FIELDS_AFTER(PopupViewBase, _animations, _confirmButton, _idleClip, _appearanceClip);
};

/// The player may close the popup only once it has played its opening.
template <class TView>
class ConfirmAfterShowController : public PopupController<TView> {
public:
    Task<> StartFlow() override {
        co_await this->ShowView();
        // The subscription follows the awaited show, so an `OnClose` raised during the opening has
        // no effect here. The flow then lasts until `Close` completes `_closed`.
        this->_view->OnClose.Subscribe(this, [this] { this->Close(); });
        co_await this->_closed;
    }
};

class BackgroundCompleteViewController final : public ConfirmAfterShowController<IBackgroundCompletePanelView> {};
class PuzzleCollectViewController final : public ConfirmAfterShowController<IPuzzleCollectPopupView> {};

}

REGISTER_TYPE(BackgroundCompletePanelView);
REGISTER_TYPE(PuzzleCollectPopupView, OPERATION(OnAnimationStarDrop));
REGISTER_VIEW(IBackgroundCompletePanelView, Popup, BackgroundCompleteViewController);
REGISTER_VIEW(IPuzzleCollectPopupView, Popup, PuzzleCollectViewController);

}
