/*
 * Deals a row of cards out of a particle burst, waits for a tap, then sends the cards into the
 * story button. On creation the view remembers the final positions before it moves or shrinks the
 * nodes, and the show sequence tweens back to them. Once that sequence ends, the prompt grows in
 * and taps begin to count. A counted tap raises OnCompleted, which completes the controller's
 * _playerInput and ends StartFlow; StopFlow hides the view, and the hide plays the flight. Show
 * and close share _mainSequence, so the one is killed before the other is built.
 */
#include "game/features/story/unlock/story_unlock_popup.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_model.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/screens/components/go_story_button/go_story_buttons.h"

namespace Pelagrin::Game::Features::Story {

using Core::SoundSystem::UISoundType;
using Screens::Components::IGoStoryButtonView;

class StoryUnlockPopupView final : public View<IStoryUnlockPopupView> {
public:
    static constexpr const char* CONTINUE_KEY = "ui/button/10";
    static constexpr const char* TITLE_KEY = "ui/text/73";

    void Dispose() override {
        _mainSequence.Complete();
        _continueAppearTween.Kill();
        ViewBase::Dispose();
    }

private:
    static constexpr float BackgroundAlpha = 0.85f;
    static constexpr float ContinuePulseScale = 1.08f;

    void WhenCreated() override {
        if (_titleText)
            _titleText->SetText(_localization->Localize(TITLE_KEY));
        if (_tapToContinueText)
            _tapToContinueText->SetText(_localization->Localize(CONTINUE_KEY));
        SetUpCards();
    }

    void SetUpCards() {
        // Positions are read below, so the layout has to be settled first; otherwise the cards
        // would be dealt to places from before the rebuild.
        Layout::Rebuild(&GetNode());
        if (_background)
            _background->SetAlpha(0);
        if (_titleText) {
            Node& title = _titleText->GetNode();
            // The title's final position is kept before the title is mirrored through its anchor:
            // an anchored (0, -200) becomes (0, 200), and the show brings it back.
            _titlePosition = title.Position();
            title.SetAnchoredPosition(-title.AnchoredPosition());
        }
        if (_tapToContinueText)
            _tapToContinueText->GetNode().SetLocalScale(0);
        const Vec3 burst = _uiParticle ? _uiParticle->GetNode().Position() : GetNode().Position();
        for (const Handle<Node>& card : _images) {
            card->SetLocalScale(0);
            // Saved before the card moves to the burst, in the order of _images: the show pairs
            // the two lists by index.
            _imagesFinalPosition.push_back(card->Position());
            card->SetPosition(burst);
        }
        // Taken once, at creation: with a button at x 500 and the default shift, the cards aim at
        // x 372.
        if (const Handle<IGoStoryButtonView> button = StoryButton())
            _storyButtonPosition = button->Transform()->Position() + Vec3(_storyButtonShift, 0);
    }

    // Looked up at each use, as the button may be gone by the time a card lands. Empty without a
    // view model.
    Handle<IGoStoryButtonView> StoryButton() const {
        return _viewModel ? _viewModel->GetView<IGoStoryButtonView>() : Handle<IGoStoryButtonView>();
    }

    void WhenShown() override {
        if (_mainButton) {
            // Dropping an earlier subscription first keeps a repeated show from handling each tap
            // twice.
            _mainButton->OnClick.Unsubscribe(this);
            _mainButton->OnClick.Subscribe(this, &StoryUnlockPopupView::MainButtonPressed);
        }
    }

    // Starts the sequence without awaiting it, so this task doesn't cover the time the cards take
    // to come in. Taps in that time are held off by _isLastStepPassed.
    Task<> PlayShow(CancellationToken) override {
        PlayShowAnimation();
        return {};
    }

    void PlayShowAnimation() {
        if (_isShowing)
            return;
        // Nothing in this class clears the flag, so the show animation starts once per instance.
        _isShowing = true;
        _isLastStepPassed = false;
        _mainSequence.Kill();
        _mainSequence = Sequence(this);
        _mainSequence.AppendInterval(0.05f);
        if (_background)
            _mainSequence.Append(Tweens::Value(this, 0.0f, BackgroundAlpha, 0.3f, [this](float alpha) {
                                     SetBackgroundAlpha(alpha);
                                 }).SetEase(Ease::Linear));
        if (_titleText)
            _mainSequence.Insert(
                0.35f, Tweens::Jump(&_titleText->GetNode(), _titlePosition, -30, 1, 0.3f).SetEase(Ease::OutQuad));
        _mainSequence.InsertCallback(0.6f, {this, [this] {
                                                if (_uiParticle)
                                                    _uiParticle->Play();
                                            }});
        const int count = static_cast<int>(_images.size());
        // The last card of the row leaves the burst first.
        for (int index = 0; index < count; ++index) {
            Node& card = *_images[index];
            // With three cards and the default timings, cards 2, 1 and 0 leave at 0.6, 0.72 and
            // 0.84 s, and the last one arrives at 1.17 s.
            const float start = 0.6f + _delayBetweenCards * static_cast<float>(count - 1 - index);
            _mainSequence.Insert(start,
                                 Tweens::Scale(&card, 1.0f, _soloCardAppearanceTime).SetEase(_appearanceScaleCurve));
            _mainSequence.Insert(start, Tweens::Jump(&card, _imagesFinalPosition[index], 20, 1, _soloCardAppearanceTime)
                                            .SetEase(_appearanceScaleCurve));
        }
        // The idle particles start as the second-to-last card leaves: 0.72 s for three cards. With
        // fewer than two cards count - 2 is negative, and the clamp keeps a long delay from giving
        // a time below zero: no cards and a delay of 0.5 would come to -0.4.
        _mainSequence.InsertCallback(std::max(0.0f, 0.6f + _delayBetweenCards * static_cast<float>(count - 2)),
                                     {this, [this] {
                                          if (_uiParticleIdle) {
                                              _uiParticleIdle->GetNode().SetActive(true);
                                              _uiParticleIdle->Play();
                                          }
                                      }});
        _mainSequence.OnComplete({this, [this] { StartContinuePulse(); }});
    }

    void SetBackgroundAlpha(float alpha) {
        if (_background)
            _background->SetAlpha(alpha);
    }

    // Lets taps through only once the prompt has grown to full size, 0.3 s after the cards are in;
    // without a prompt text, at once.
    Task<> StartContinuePulse() {
        _continueAppearTween.Kill();
        if (_tapToContinueText) {
            Node& text = _tapToContinueText->GetNode();
            co_await Tweens::Scale(&text, 1.0f, 0.3f);
            _continueAppearTween = Tweens::Scale(&text, ContinuePulseScale, 1)
                                       .SetEase(Ease::InCubic)
                                       .SetLoops(Tween::Endless, LoopType::Yoyo);
        }
        _isLastStepPassed = true;
    }

    void MainButtonPressed() {
        _soundService->PlaySound(UISoundType::TapAnyButton);
        _vibration->VibrateLight();
        // An early tap gets its sound and vibration but goes no further, so it can't close the
        // popup on a half-dealt row.
        if (!_isLastStepPassed)
            return;
        OnCompleted.Invoke();
        if (_mainButton)
            _mainButton->Interactable = false;
    }

    Task<> PlayHide(CancellationToken) override {
        if (_mainButton)
            _mainButton->OnClick.Unsubscribe(this);
        co_await PlayCloseAnimation();
    }

    Task<> PlayCloseAnimation() {
        if (_titleText)
            _titleText->GetNode().SetActive(false);
        if (_mainButton)
            _mainButton->Interactable = false;
        if (_tapToContinueText)
            _tapToContinueText->GetNode().SetActive(false);
        _continueAppearTween.Kill();
        if (_uiParticleIdle)
            _uiParticleIdle->GetNode().SetActive(false);

        // The show's tweens act on the same cards, so they are stopped before the flight is built
        // in their place.
        _mainSequence.Kill();
        _mainSequence = Sequence(this);
        for (int index = 0; index < static_cast<int>(_images.size()); ++index) {
            Node& card = *_images[index];
            // By default three cards leave at 0, 0.12 and 0.24 s and land at 0.6, 0.72 and 0.84 s;
            // each landing punches the button's scale.
            const float start = _delayBetweenCardsClose * static_cast<float>(index);
            _mainSequence.Insert(
                start, Tweens::Jump(&card, _storyButtonPosition, _jumpPowerClose, 1, _cardCloseAnimationDuration)
                           .SetEase(_disappearanceMovementCurve));
            _mainSequence.Insert(start, Tweens::Scale(&card, 0.0f, _cardCloseAnimationDuration)
                                            .SetEase(_disappearanceScaleCurve)
                                            .OnComplete({this, [this] {
                                                             if (const auto target = StoryButton())
                                                                 target->AnimatePunchScale();
                                                         }}));
        }
        // Timed by the dealing duration, 0.33 s by default, so tuning how the cards appear also
        // moves the button's unlock.
        _mainSequence.InsertCallback(_soloCardAppearanceTime, {this, [this] {
                                                                   if (const auto target = StoryButton())
                                                                       target->AnimateUnlockAnimation();
                                                               }});
        // The factor 2 fits a row of three: by default the fade begins at 0.84 s, as the third
        // card lands, and ends at 1.34 s. A longer row would still have cards in the air when it
        // begins.
        _mainSequence.Insert(
            _cardCloseAnimationDuration + 2 * _delayBetweenCardsClose,
            Tweens::Value(this, BackgroundAlpha, 0.0f, 0.5f, [this](float alpha) { SetBackgroundAlpha(alpha); }));
        co_await _mainSequence;
    }

    Handle<Text> _tapToContinueText;
    Handle<Text> _titleText;
    Handle<Button> _mainButton;
    Handle<Image> _background;
    std::vector<Handle<Node>> _images;
    float _soloCardAppearanceTime = 0.33f;
    float _delayBetweenCards = 0.12f;
    Curve _appearanceScaleCurve = Ease::OutBack;
    Handle<ParticleSystem> _uiParticle;
    Handle<ParticleSystem> _uiParticleIdle;
    float _jumpPowerClose = -5;
    float _cardCloseAnimationDuration = 0.6f;
    float _delayBetweenCardsClose = 0.12f;
    Curve _disappearanceScaleCurve = Ease::InQuad;
    Curve _disappearanceMovementCurve = Ease::InOutQuad;
    /// Where the cards aim, from the story button's node: 128 to its left unless the template says otherwise.
    Vec2 _storyButtonShift{-128, 0};

    Tween _continueAppearTween;
    Sequence _mainSequence;
    bool _isShowing = false;
    bool _isLastStepPassed = false;
    Vec3 _storyButtonPosition{};
    Vec3 _titlePosition{};
    std::vector<Vec3> _imagesFinalPosition;

    Inject<Core::Vibration::IVibrate> _vibration;
    InjectOptional<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    FIELDS(_tapToContinueText, _titleText, _mainButton, _background, _images, _soloCardAppearanceTime,
           _delayBetweenCards, _appearanceScaleCurve, _uiParticle, _uiParticleIdle, _jumpPowerClose,
           _cardCloseAnimationDuration, _delayBetweenCardsClose, _disappearanceScaleCurve, _disappearanceMovementCurve,
           _storyButtonShift);
};

REGISTER_TYPE(StoryUnlockPopupView);

/// Open from the show until the player's tap, then closes with the cards' flight into the story button.
class StoryUnlockPopupController final : public ViewController<IStoryUnlockPopupView> {
public:
    Task<> StartFlow() override {
        // A new source for each run: one already completed would end the wait below without a tap.
        _playerInput = CompletionSource<>();
        co_await ShowView();
        _view->OnCompleted.Subscribe(this, [this] { _playerInput.TrySet(); });
        co_await _playerInput;
    }

    Task<> StopFlow() override {
        // Ended before the hide, so the controller no longer listens to the view during the
        // flight.
        EndSubscriptions();
        if (_view)
            co_await _view->Hide();
    }

private:
    CompletionSource<> _playerInput;
};

REGISTER_VIEW(IStoryUnlockPopupView, Popup, StoryUnlockPopupController);

}
