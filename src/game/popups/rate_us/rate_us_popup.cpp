/*
 * Decides when to ask for a rating, shows the stars and remembers that the player has answered.
 * The rule runs when the main screen appears after the story, and checks the stored key, the
 * active stage and whether the popup is already open. The view keeps the chosen number of stars,
 * and both submitting and closing end in one method that stores the key and raises `OnClose`. The
 * controller waits for that event to finish its flow.
 */
#include "game/popups/rate_us/rate_us_popup.h"

#include "core/extensions/container_extensions.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/progress_system/story_progress.h"
#include "game/installers/installer_registry.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/services/analytics/analytics_service.h"
#include "platform/device.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Popups {

namespace {

class RateUsMainScreenRule final : public RateUsRule, public Screens::Core::IMainScreenHooks {
public:
    void MainScreenShownAfterMahjong() override {}
    // The hook does not wait for the popup's task; the checks inside decide whether anything
    // appears.
    void MainScreenShownAfterStory() override { TryShowRateUs(); }

    Task<> TryShowRateUs() override {
        // The key is written when the player answers, not when the popup is shown. A popup taken
        // away unanswered can therefore be offered again on a later return from the story, while
        // the stage still matches.
        if (Preferences::HasKey(RATE_US_SHOW_KEY))
            co_return;
        const Ref<Core::Data::Stage> stage = _roadmapProgress->GetActiveStage();
        if (!stage || stage->Id != STAGE_PLACE)
            co_return;
        // Checked before the analytics call, so that a return while the popup is open neither
        // reports it twice nor opens a second one.
        if (_viewService->IsShown<IRateUsPopupView>())
            co_return;
        _analytics->ShowRateUs();
        co_await _viewService->Show<IRateUsPopupView>();
    }

private:
    Inject<IViewService> _viewService;
    Inject<Features::ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<Services::IAnalyticsService> _analytics;
};

class RateUsPopupView final : public Core::ViewSystem::PopupView<IRateUsPopupView> {
    static constexpr int StarCount = 5;

    // The buttons are forwarded without tap feedback because `ClosePopupButton` vibrates and plays
    // the tap sound itself; otherwise one tap would answer twice.
    void WhenCreated() override {
        Forward(_submitButton, {this, &RateUsPopupView::Submit}, Core::ViewSystem::TapFeedback::None);
        ForwardClose(_closed, Core::ViewSystem::TapFeedback::None);
        _closed.Subscribe(this, &RateUsPopupView::ClosePopupButton);
        // The order in which the buttons are found is the rating: the first gives 1, the fifth
        // gives 5, and further buttons are ignored. Each needs a child named "Full", which starts
        // hidden.
        const std::vector<Handle<Button>> stars = _starsRoot->GetComponentsInChildren<Button>(Search::All);
        for (int star = 0; star < static_cast<int>(stars.size()) && star < StarCount; ++star) {
            _starFullImages.push_back(stars[star]->GetNode().Find("Full"));
            _starFullImages.back()->SetActive(false);
            Forward(stars[star], {this, [this, star] { ChangeVisual(star + 1); }});
        }
    }

    // Fills the first `stars` stars and empties the rest. Going from 2 to 4 animates just the
    // stars at index 2 and 3, after 0.08 and 0.12 seconds; going from 4 back to 2 hides those two
    // at once.
    void ChangeVisual(int stars) {
        for (int star = 0; star < static_cast<int>(_starFullImages.size()); ++star) {
            const bool full = star < stars;
            // Read before `SetActive` below, which would make every full star look as if it had
            // been full already.
            const bool newlyFull = full && !_starFullImages[star]->IsActiveSelf();
            _starFullImages[star]->SetActive(full);
            if (newlyFull) {
                _starFullImages[star]->SetLocalScale(0.4f);
                Tweens::Scale(_starFullImages[star], 1, 0.25f).SetEase(Ease::OutBack).SetDelay(0.04f * star);
            }
        }
        // Compares the previous choice, so it must come before the assignment. Zero means nothing
        // chosen yet: the submit button is enabled and punched on the first choice alone.
        if (_selectedStars == 0)
            UpdateButton();
        _selectedStars = stars;
    }

    void UpdateButton() {
        _submitButton->Interactable = true;
        _buttonTMP->Outline = _activeOutline;
        Tweens::PunchScale(NodeOf(_submitButton.Get()), Vec3(0.08f), 0.3f, 2);
    }

    void Submit() {
        if (_selectedStars > 3)
            _linkOpener->OpenUrl(SHOP_URL + _device->App().Identifier);
        ClosePopupButton();
    }

    // Submitting and closing both end here, and the flag lets the first one through. The key is
    // stored before `OnClose` is raised, so the answer is already remembered when the controller
    // reacts.
    void ClosePopupButton() {
        if (_answered)
            return;
        _answered = true;
        _vibration->VibrateLight();
        _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
        Preferences::SetString(RateUsRule::RATE_US_SHOW_KEY, "true");
        OnClose.Invoke();
    }

    static constexpr const char* SHOP_URL = RateUsRule::SHOP_URL;

    Handle<Node> _starsRoot;
    Handle<Button> _submitButton;
    Handle<Text> _buttonTMP;
    Color _activeOutline;
    Inject<Platform::ILinkOpener> _linkOpener;
    Inject<Platform::IDevice> _device;

    std::vector<Handle<Node>> _starFullImages;
    Event<> _closed;
    int _selectedStars = 0;
    bool _answered = false;

    FIELDS_AFTER(PopupViewBase, _starsRoot, _submitButton, _buttonTMP, _activeOutline);
};

class RateUsPopupViewController final : public Core::ViewSystem::ViewController<IRateUsPopupView> {
public:
    Task<> StartFlow() override {
        // A new source for each run, so that an answer from an earlier run can't end this one at
        // once.
        _playerInput = CompletionSource<>();
        // Heard from the start: a close tapped while the popup slides in is its one answer.
        _view->OnClose.Subscribe(this, [this] { _playerInput.TrySet(); });
        co_await ShowView();
        co_await _playerInput;
    }
    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    CompletionSource<> _playerInput;
};

REGISTER_TYPE(RateUsPopupView);
REGISTER_VIEW(IRateUsPopupView, Popup, RateUsPopupViewController);

}

void RateUsInstaller::Install(Container& container) {
    InstallRule<RateUsMainScreenRule>(container);
}

REGISTER_INSTALLER(Features, RateUsInstaller);

}
