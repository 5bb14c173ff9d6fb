/*
 * Shows the star box on the main screen and explains it in a popup. The button view keeps the
 * count it shows apart from the count it is heading for, so that flying stars can raise the bar
 * step by step until a last update sets the exact values. One controller puts the button on the
 * screen if there is a usable goal, another opens the popup on a tap and hides the gameplay layer
 * meanwhile, and a third closes the popup.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/views/popup_view.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_holder.h"
#include "core/views/view_service.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/star_box/star_box_service.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/screen_buttons_order.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/random.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::StarBox {

using namespace Core::Effects;
using Core::ResourceSystem::ResourceVisualType;
using Core::SoundSystem::UISoundType;

namespace {

class StarBoxButtonView final : public View<IStarBoxButtonView>, public Screens::Core::ISortableScreenElement {
public:
    Screens::Core::ScreenButtonType ScreenButtonType() const override {
        return Screens::Core::ScreenButtonType::StarBoxButton;
    }
    Handle<Node> SceneObject() override { return NodeOf(this); }
    Handle<Node> BoxTransform() override { return _boxImage; }
    std::string ShownProgress() const override { return _progressTitle->GetText(); }

    Task<> BoxPunchScaleAnimation() override {
        // The scale is read rather than taken as 1, so the box returns to whatever size it was
        // given: from 2 it grows to 2.14 and goes back to 2.
        const Vec3 unit = _boxImage->LocalScale();
        co_await Sequence(_boxImage)
            .Append(Tweens::Scale(_boxImage, unit * 1.07f, 0.3f).SetEase(Ease::OutQuad))
            .Append(Tweens::Scale(_boxImage, unit, 0.12f).SetEase(Ease::OutQuad));
    }

    void UpdateProgressBarInstant(int currentProgress, int goalProgress, CancellationToken token) override {
        UpdateProgress(currentProgress, goalProgress, std::move(token), true);
    }

    Task<> SetupProgress(int currentProgress, int goalProgress, bool withStarsAnimation,
                         CancellationToken token) override {
        // The target is stored before any star flies, because HitEffect caps its steps by it and
        // the end of the flight applies it.
        _currentProgress = currentProgress;
        _currentGoal = goalProgress;
        // A last goal of 0 means that the bar hasn't shown a goal yet. There is no earlier count
        // to fly from, so the bar is just filled.
        if (_lastVisualGoal != 0 && withStarsAnimation)
            co_await AddStarsAnimation(currentProgress - _lastVisualProgress, token);
        else
            UpdateProgress(currentProgress, goalProgress, token, false);
    }

private:
    void WhenCreated() override {
        _boxButton->OnClick.Subscribe(this, [this] {
            OnButtonClicked.Invoke();
            _feedback.Tap();
        });
    }

    // Sets the starting count without sound or motion; the next flight takes its number of stars
    // from the difference to it.
    void WhenShown() override { UpdateProgress(_input->CurrentStarsProgress, _input->GoalStarsProgress, {}, true); }

    void UpdateProgress(int count, int goal, CancellationToken token, bool instant) {
        // The update that ends a flight runs while the flag is still set. It plays no ticks then,
        // because each landed star has already made its sound.
        const bool flying = _isPlayingHitEffect;
        _lastVisualProgress = count;
        _lastVisualGoal = goal;
        // Has to come before ShowText, which overwrites the count that the difference is taken
        // from. The task isn't awaited, so the ticks sound while the bar fills.
        if (!flying && !instant)
            PlayLoopSound(count - _shownBeforeFill, token);
        // The text stops at the goal, so 25 stars of 20 read "20/20".
        ShowText(std::clamp(count, 0, std::max(goal, 0)), goal);
        _fill.Kill();
        const float share = goal > 0 ? static_cast<float>(count) / static_cast<float>(goal) : 0;
        if (instant)
            _progressBarFill->FillAmount = std::clamp(share, 0.f, 1.f);
        else
            _fill = Tweens::FillAmount(_progressBarFill, std::clamp(share, 0.f, 1.f), _fillAnimationDuration);
        // Replaces the capped count that ShowText stored with the true one. After 25 of 20, the
        // next difference is taken from 25, not 20.
        _shownBeforeFill = count;
    }

    void ShowText(int count, int goal) {
        _progressTitle->SetText(Format("{0}/{1}", count, goal));
        _shownBeforeFill = count;
    }

    /// However many stars the wins brought, the flight shows at most `MostStarsFlown`, each bringing its share.
    Task<> AddStarsAnimation(int countStars, CancellationToken token) {
        constexpr int MostStarsFlown = 10;
        if (countStars == 0)
            co_return;
        // Stays set until the last update below is done, even if a wait is cancelled and the
        // method is left early.
        _isPlayingHitEffect = true;
        // However the flight ends, the bar takes the last values again.
        const Finally done([this] { _isPlayingHitEffect = false; });
        Vec3 from(ScreenPointOf(*_startPositionStars), 0);
        const Vec3 to(ScreenPointOf(*_icon), 0);
        const int flown = std::min(countStars, MostStarsFlown);
        // The share is rounded up so that the flown stars cover the whole gain: 25 stars fly as
        // 10, each worth 25 / 10 = 2 and 1 more for the remainder, so 3. A negative count flies
        // none, and the bar simply moves to the new values at the end.
        _starsPerHit = flown > 0 ? countStars / flown + (countStars % flown != 0 ? 1 : 0) : 1;
        for (int star = 0; star < flown; ++star) {
            // The offsets add up, so each star starts near the one before it and not near the
            // first point.
            from.x += static_cast<float>(Random::Shared().Range(-75, 76));
            from.y += static_cast<float>(Random::Shared().Range(-75, 76));
            _resourceFlyController->Fly(ResourceVisualType::Stars, from, to,
                                        {this, [this, token] { HitEffect(token); }}, token);
            co_await Delay(static_cast<float>(_delayBetweenStars) / 1000.f, token);
        }
        const Ref<ResourceFlyVisualConfig> flight = _resourceFlyController->GetConfig(ResourceVisualType::Stars);
        // Waits for the largest delays that the flight's configuration allows and for one fill, so
        // that the last star has its time before the final values are set.
        co_await Delay(flight->DelayTime.MaxValue + flight->DelayStartTime.MaxValue + _fillAnimationDuration, token);
        UpdateProgress(_currentProgress, _currentGoal, token, false);
    }

    void HitEffect(const CancellationToken& token) {
        if (token.IsCancelled())
            return;
        _feedback.Vibrate();
        _soundService->PlaySound(UISoundType::StarHit);
        _effectController->PlayEffect(EffectName::UIStarHit, _icon);
        // Finishes a pulse that is still running. Stars leave 60 ms apart by default and a pulse
        // lasts 0.2 s, so without this a new one could start from a swollen icon and leave it too
        // large.
        Tweens::CompleteAll(_icon);
        Tweens::Scale(_icon, 1.1f, 0.1f).SetLoops(2, LoopType::Yoyo);
        // Rounded-up shares may overshoot, hence the caps. With 25 stars flying from 0 towards a
        // goal of 30, the hits show 3, 6 and so on to 24, then 25 and 25 again.
        _lastVisualProgress = std::max(
            0, std::min({Saturating::Add(_lastVisualProgress, _starsPerHit), _currentProgress, _lastVisualGoal}));
        _fill.Kill();
        if (_lastVisualGoal > 0)
            _fill = Tweens::FillAmount(_progressBarFill,
                                       static_cast<float>(_lastVisualProgress) / static_cast<float>(_lastVisualGoal),
                                       _fillAnimationDuration);
        ShowText(_lastVisualProgress, _lastVisualGoal);
    }

    /// One tick a star, spread over the fill.
    Task<> PlayLoopSound(int loopCount, CancellationToken token) {
        // The waits here follow the view's own life, so they end with it; the caller's token is
        // tested between them.
        co_await NextFrame(DestroyToken());
        if (loopCount < 1 || token.IsCancelled())
            co_return;
        if (loopCount == 1) {
            _soundService->PlaySound(UISoundType::StarHit);
            co_return;
        }
        // Dividing by one more than the count ends the ticks before the fill does: 5 ticks in 0.35
        // s come about 0.058 s apart, the last at about 0.23 s.
        const float interval = _fillAnimationDuration / static_cast<float>(loopCount + 1);
        for (int tick = 0; tick < loopCount && !token.IsCancelled(); ++tick) {
            _soundService->PlaySound(UISoundType::StarHit);
            co_await Delay(interval, DestroyToken());
        }
    }

    Handle<Node> _boxImage;
    Handle<Button> _boxButton;
    Handle<Image> _progressBarFill;
    Handle<Text> _progressTitle;
    Handle<Node> _icon;
    // In milliseconds, unlike the fill's duration, which is in seconds.
    int _delayBetweenStars = 60;
    float _fillAnimationDuration = 0.35f;
    Handle<Node> _startPositionStars;

    // The count that the bar stands for now. UpdateProgress sets it uncapped, and each hit raises
    // it by one share.
    int _lastVisualProgress = 0;
    int _lastVisualGoal = 0;
    // Where a flight is heading, as SetupProgress last set it.
    int _currentProgress = 0;
    int _currentGoal = 0;
    // The count from which the next fill works out its number of ticks.
    int _shownBeforeFill = 0;
    int _starsPerHit = 1;
    bool _isPlayingHitEffect = false;
    Tween _fill;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<IEffectController> _effectController;
    Inject<IResourceFlyController> _resourceFlyController;
    Screens::Components::ButtonFeedback _feedback;

    FIELDS(_boxImage, _boxButton, _progressBarFill, _progressTitle, _icon, _delayBetweenStars, _fillAnimationDuration,
           _startPositionStars);
};

class StarBoxButtonController final : public ViewController<IStarBoxButtonView> {
public:
    Task<> StartFlow() override {
        _view->OnButtonClicked.Subscribe(this, &StarBoxButtonController::OnStarBoxClicked);
        return ShowView();
    }

private:
    // The screen behind steps aside while the popup explains the box.
    Task<> OnStarBoxClicked() {
        // A second tap while the popup is there or on its way must not open another or hide the
        // layer again.
        if (_viewService->IsCreatedOrShown<IStarBoxInfoPopupView>())
            co_return;
        const Handle<Node> gameplay = _viewHolder->Gameplay();
        gameplay->SetActive(false);
        // Brings the layer back however the popup ends, even by an exception. The handle is tested
        // because the layer may be destroyed while the popup is open.
        const Finally back([gameplay] {
            if (gameplay)
                gameplay->SetActive(true);
        });
        co_await _viewService->Show<IStarBoxInfoPopupView>();
    }

    Inject<IViewService> _viewService;
    Inject<IViewHolder> _viewHolder;
};

class StarBoxInfoPopupView final : public PopupView<IStarBoxInfoPopupView> {
public:
    Event<> OnOk;

private:
    void WhenCreated() override {
        // The button and the popup's own way of closing both lead to OnOk, so the controller has
        // one event to listen to.
        Forward(_okButton, OnOk);
        ForwardClose(OnOk);
    }

    Handle<Button> _okButton;

    FIELDS_AFTER(PopupViewBase, _okButton);
};

class StarBoxInfoPopupController final : public PopupController<IStarBoxInfoPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        // The event belongs to the concrete view, not to its interface. The cast is to a
        // reference, so another view class behind the interface would throw here.
        dynamic_cast<StarBoxInfoPopupView&>(*_view).OnOk.Subscribe(this, [this] { Close(); });
        co_await _closed;
    }
};

/// Puts the button on the main screen the first time the screen is built.
class StarBoxController final : public Screens::Core::IMainScreenPartsFactory {
public:
    Task<> MainScreenCreated(bool) override {
        // A rebuilt main screen keeps the button that it has.
        if (_viewService->IsCreatedOrShown<IStarBoxButtonView>())
            return {};
        const StarBoxConfig* goal = _dataService->Config();
        // Without a usable goal there is no button, and the flow rule's bar updates then do
        // nothing.
        if (!goal)
            return {};
        return _viewService->Show<IStarBoxButtonView>(Make<StarBoxViewInput>(
            goal->RewardConfig, goal->StarsCount, _dataService->Data().StarsCount, _dataService->ConfigData().Goals));
    }

private:
    Inject<IViewService> _viewService;
    Inject<IStarBoxDataService> _dataService;
};

using StarBoxWidgetViewFactory =
    Screens::Main::MainScreenWidgetFactory<IStarBoxButtonView, &Screens::Main::IMainScreenHolder::EventsLayout>;

}

REGISTER_TYPE(StarBoxButtonView);
REGISTER_TYPE(StarBoxInfoPopupView);
REGISTER_VIEW(IStarBoxButtonView, Button, StarBoxButtonController);
REGISTER_VIEW(IStarBoxInfoPopupView, Popup, StarBoxInfoPopupController);

// The controller decides when the button appears; the widget factory is tied to the main screen's
// events layout.
void InstallStarBoxViews(Container& container) {
    InstallRule<StarBoxController>(container);
    InstallFactory<StarBoxWidgetViewFactory>(container);
}

}
