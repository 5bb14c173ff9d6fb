#include "game/screens/main/main_screen_view.h"

#include "core/views/view_base.h"
#include "engine/tween/tween.h"
#include "game/screens/core/safe_insets.h"
#include "game/screens/main/main_screen_signals.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Main {

/// Holds the screen's anchors and slides them in and out. Each has its pivot on the edge that leaves the screen last.
class MainScreenView final : public ViewBase, public IMainScreenView {
public:
    Task<> Show(Ref<Core::MainScreenModel> model, CancellationToken) override {
        _mainScreenModel = model;
        const int slide = BeginSlide();
        _signalBus->Fire(MainScreenSignals::PlayShowAnimation{model});
        // A restart may be taking the screen down under a showing that its parts held up.
        if (_canvasGroup)
            _canvasGroup->Alpha = 1;
        co_await SlideTo(&Slider::Shown);
        EndSlide(slide, ViewState::Shown);
    }

    Task<> Hide(CancellationToken) override {
        const int slide = BeginSlide();
        _signalBus->Fire(MainScreenSignals::PlayHideAnimation{_mainScreenModel});
        const Sequence out = SlideTo(&Slider::Hidden);
        // Just outside the column is still on a screen wider than a phone, where the level comes up meanwhile.
        if (_canvasGroup)
            out.Insert(0, Tweens::Fade(_canvasGroup, 0, HideFadeSeconds));
        co_await out;
        EndSlide(slide, ViewState::Hidden);
    }

    void ChangeInteractableState(bool interactable) override {
        if (_canvasGroup)
            _canvasGroup->Interactable = interactable;
    }

private:
    enum Axis { X, Y };

    /// The screen is gone before the level's tray and tiles come up, about as long after the tap.
    static constexpr float HideFadeSeconds = 0.05f;

    struct Slider {
        Handle<Node> Element;
        Axis Along;
        float Shown;
        float Hidden;
    };

    void WhenCreated() override {
        const Core::SafeInsets insets(GetNode());
        AddSlider(SoloBasicEvent, Y, _offsetY + insets.Top);
        AddSlider(EventsLayout, X, -_offsetX);
        AddSlider(OffersLayout, X, _offsetX);
        AddSlider(StoryButton, X, -_offsetX);
        AddSlider(MegaBoosterButton, X, _offsetX);
        AddSlider(PlayButton, Y, -insets.Bottom);
        AddSlider(BubbleAdsButton, X, 0);
        // It starts further out than it hides.
        AddSlider(StorySpecialButton, X, _offsetX).Hidden = 0;
        // It starts hidden, as a slide out leaves it: just outside the column is still on a screen wider than a phone,
        // over the first level, which a new player meets before the screen is ever shown.
        if (_canvasGroup)
            _canvasGroup->Alpha = 0;
        ChangeInteractableState(false);
    }

    Slider& AddSlider(const Handle<Node>& element, Axis axis, float hidden) {
        Vec2 position = element->AnchoredPosition();
        const float shown = std::exchange(position[axis], hidden);
        element->SetAnchoredPosition(position);
        return _sliders.emplace_back(element, axis, shown, hidden);
    }

    int BeginSlide() {
        const int slide = ++_lastSlide;
        _sequence.Kill();
        ChangeInteractableState(false);
        return slide;
    }

    Sequence SlideTo(float Slider::* target) {
        _sequence = Sequence(this);
        for (const Slider& slider : _sliders) {
            auto move = slider.Along == X ? Tweens::AnchoredMoveX : Tweens::AnchoredMoveY;
            _sequence.Insert(0, move(slider.Element, slider.*target, _animationDuration).SetEase(_animationEase));
        }
        return _sequence;
    }

    /// A slide that another has cut short leaves the outcome to that one.
    void EndSlide(int slide, Core::ViewSystem::ViewState state) {
        if (slide != _lastSlide || !_canvasGroup)
            return;
        if (state == ViewState::Hidden)
            _canvasGroup->Alpha = 0;
        SetViewState(state);
        ChangeInteractableState(true);
    }

    Handle<CanvasGroup> _canvasGroup;
    Curve _animationEase = Ease::OutCubic;
    float _animationDuration = 0.4f;
    float _offsetX = 50;
    float _offsetY = 50;

    Inject<SignalBus> _signalBus;
    Ref<Core::MainScreenModel> _mainScreenModel;
    std::vector<Slider> _sliders;
    Sequence _sequence;
    int _lastSlide = 0;

    FIELDS(EventsLayout, OffersLayout, PlayButton, StoryButton, SoloBasicEvent, MegaBoosterButton, BubbleAdsButton,
           LoaderLayout, StorySpecialButton, EventsLayoutCanvasGroup, OffersLayoutCanvasGroup, PlayButtonCanvasGroup,
           StoryButtonCanvasGroup, MegaBoosterButtonCanvasGroup, SoloBasicEventCanvasGroup, BubbleAdsButtonCanvasGroup,
           StorySpecialButtonCanvasGroup, _canvasGroup, _animationEase, _animationDuration, _offsetX, _offsetY);
};

REGISTER_TYPE(MainScreenView);

}
