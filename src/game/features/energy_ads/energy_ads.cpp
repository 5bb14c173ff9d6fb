/*
 * Pays energy for a free trial first and for watched rewarded ads afterwards, from a button on the
 * story screen. The story rule decides when the button appears. Its controller then loops through
 * cooldown, waiting for a tap, and the grant, and the reward popup plays the granted amount into
 * the status bar. The loop and the click handler run side by side and meet in the tap flag, the
 * loading flag and the view's button state. The trial flag and the last collection date are kept
 * in the progress object, so a new controller picks up the running cooldown.
 */
#include "game/features/energy_ads/energy_ads.h"
#include "game/screens/story/story_screen_widget_factory.h"

#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/ads_service.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/sound/sound_service.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/reward_badge.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/mahjong/resource_target.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/story/story_screen.h"
#include "game/services/analytics/feature_analytics.h"
#include "kits/building/quest_progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::EnergyAds {

using Core::Network::NetworkTime;
using Core::SoundSystem::UISoundType;

namespace {

// Availability, showing and offer tracking share this one id, so that the ad checked for is the ad
// that is played.
constexpr const char* AdPlace = "ad_rewarded_energy";

// Holds its own copy of the remote values. A change through SetEnergyAmountPerReward touches this
// copy alone, and UpdateAmount sees it at once because it reads Config afresh.
class EnergyAdsConfigService final : public IEnergyAdsConfigService {
public:
    const Core::Data::EnergyAdsConfigContainer& Config() const override { return _config; }
    void SetEnergyAmountPerReward(int amount) override { _config.EnergyAmountPerReward = amount; }

private:
    // Must stay above _config: members are initialised in the order of declaration, and the
    // initialiser of _config calls through this one.
    Inject<Core::Services::INorvaConfigService> _configService;
    Core::Data::EnergyAdsConfigContainer _config = _configService->GetEnergyAdsConfig();
};

class EnergyAdsStoryRule final : public EnergyAdsRule, public IInitializable, public IDisposable {
public:
    void Initialize() override { _stateMachine->OnChangeState.Subscribe(this, &EnergyAdsStoryRule::OnChangeState); }
    void Dispose() override { EndSubscriptions(); }

    // Can run repeatedly: it shows the button only if it is missing, and hides it once the story
    // is on its last stage or is not the default one.
    Task<> StartFlow() override {
        const Core::Data::EnergyAdsConfigContainer& config = _configService->Config();
        if (!config.IsFeatureEnabled)
            return {};
        const std::vector<Ref<Core::Data::Stage>> stages = _roadmapProgress->GetRoadmap()->Stages();
        const Ref<Core::Data::Stage> active = _roadmapProgress->GetActiveStage();
        // An empty roadmap or a missing active stage counts as not last, which also keeps back()
        // from being called on an empty vector.
        const bool isLast = !stages.empty() && active && stages.back()->Id == active->Id;
        if (_storyProgressProvider->StoryType() != Core::Data::StoryType::Default || isLast) {
            HideView();
            return {};
        }
        // Gives the position of a stage on the roadmap, or -1 if the id is not there, so positions
        // can be compared as progress.
        const auto indexOf = [&](const std::string& id) {
            const auto found =
                std::ranges::find_if(stages, [&](const Ref<Core::Data::Stage>& s) { return s->Id == id; });
            return found == stages.end() ? -1 : static_cast<int>(found - stages.begin());
        };
        const int target = indexOf(config.AvailableFromTargetStage);
        // Without an active stage this is -1, which can never be greater than a valid target.
        const int current = active ? indexOf(active->Id) : -1;
        // An unknown stage has to stop here. With a target of -1, the test below would hold for an
        // active stage at position 0, since 0 > -1.
        if (target < 0) {
            Log::Game::Warn("energy_ads_config: the stage \"{0}\" is not on the roadmap",
                            config.AvailableFromTargetStage);
            return {};
        }
        const Ref<Vantrel::Building::Progress> quest = _questProgress->GetInfoProgress(config.AvailableFromTargetStage);
        // While the target stage has repairs listed, its front one must be the configured repair.
        // With none listed, the position decides: for a target at 2, an active stage at 3 passes
        // and one at 2 does not.
        const bool reached = quest && !quest->repairs.empty()
                                 ? quest->repairs.front().id == config.AvailableFromTargetRepair
                                 : current > target;
        // The check keeps a repeated StartFlow from showing a second button. The Show task is not
        // awaited, so the story screen is not held up by the button's own start.
        if (reached && !_viewService->IsCreatedOrShown<IEnergyAdsButtonView>())
            _viewService->Show<IEnergyAdsButtonView>();
        return {};
    }

private:
    // Takes the button away when the state machine leaves the story. Coming back does not restore
    // it here; that is left to StartFlow.
    void OnChangeState(const Ref<Core::FSM::IStateBase>&) {
        if (!_stateMachine->IsCurrentStateStory())
            HideView();
    }

    void HideView() {
        if (_viewService->IsCreatedOrShown<IEnergyAdsButtonView>())
            _viewService->HideView<IEnergyAdsButtonView>();
    }

    Inject<IViewService> _viewService;
    Inject<IEnergyAdsConfigService> _configService;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyProgressProvider;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
    Inject<Core::FSM::IStateMachine> _stateMachine;
};

// Owns the life of one button. StartFlow launches the endless RunFlow, and Dispose ends it through
// the token, which the waits for cooldown, loading and tap all watch.
class EnergyAdsController final : public Core::ViewSystem::ViewController<IEnergyAdsButtonView>,
                                  public Services::FeatureAnalytics {
public:
    Task<> StartFlow() override {
        // A cancelled source stays cancelled, and RunFlow would leave its loop at once, so each
        // start takes a new one.
        _cts = CancellationSource();
        // Only the very first appearance is held back by a second; the stored flag lets later ones
        // skip the delay.
        if (!_progress->ButtonWasIntroduced()) {
            co_await Delay(1, _cts.Token());
            _progress->SetButtonWasIntroduced(true);
        }
        co_await _view->Show();
        // Subscribed after the show has finished. The view also asks whether this event has a
        // listener before it counts its button as heard.
        _view->OnButtonClicked.Subscribe(this, &EnergyAdsController::OnClicked);
        _signalBus->Subscribe<Screens::QuestSignals::UIBlocking>(
            this, [this](const Screens::QuestSignals::UIBlocking& s) { _view->ChangeInteractable(!s.IsBlocked); });
        // Not awaited, because the loop goes on until cancellation and StartFlow would otherwise
        // not complete.
        RunFlow();
    }

    // Detaches the handlers before hiding, so neither a tap nor a blocking signal reaches the view
    // on its way out. The loop itself is ended by Dispose, not here.
    Task<> StopFlow() override {
        _view->OnButtonClicked.Unsubscribe(this);
        _signalBus->Unsubscribe<Screens::QuestSignals::UIBlocking>(this);
        return _view->Hide();
    }

    void Dispose() override {
        _cts.Cancel();
        ViewController::Dispose();
    }

private:
    // One round is cooldown, tap, grant. The grant stores a new collection date, from which the
    // next round's cooldown is measured.
    Task<> RunFlow() {
        while (!_cts.IsCancelled()) {
            co_await AwaitCooldown();
            co_await AwaitUserInput();
            co_await AwaitShowRewardedAd();
        }
    }

    // Shows the time left once a frame until it runs out. It is worked out anew from the stored
    // date, so time spent outside the game counts too.
    Task<> AwaitCooldown() {
        const TimeSpan cooldown = TimeSpan::FromSeconds(_configService->Config().EnergyCooldownPerSeconds);
        _view->SetButtonState(EnergyAdsState::CooldownTimer);
        while (true) {
            // On UTC; older saves hold a local date with its offset, the same moment.
            const TimeSpan left =
                TimeBetween(NetworkTime::GetUtcTime(), _progress->LastCollectedRewardDate()) + cooldown;
            // Drawn before the test, so the last, negative value is passed on as well; the view
            // clamps it to zero.
            _view->ShowTimerTime(left);
            if (left < TimeSpan::Zero())
                co_return;
            co_await NextFrame(_cts.Token());
        }
    }

    /// What a use pays: the configured amount, and never less than the cheapest repair on offer, so that a use
    /// always buys a repair. The button shows it, and follows it as repairs are paid.
    void UpdateAmount() {
        const Core::Data::EnergyAdsConfigContainer& config = _configService->Config();
        const int configured = _progress->IsTrialUsed() ? config.EnergyAmountPerReward : config.EnergyAmountPerTrial;
        // With 20 configured and a cheapest repair of 35, the use pays 35; with a cheapest repair
        // of 10 it pays 20. With no repair on offer the 0 leaves the configured amount standing.
        const int amount =
            std::max(configured, _storyScreen->CheapestRepairOnOffer(Core::Data::StoryType::Default).value_or(0));
        // This runs on every check of the tap wait, so the label is rewritten only when the number
        // has changed.
        if (amount != _amount)
            _view->SetRewardedAmount(amount);
        _amount = amount;
    }

    // Picks the state from the stored progress and the ad service, the trial coming first. The
    // amount is left alone when no ad is ready, as nothing can be claimed then.
    void UpdateButtonView() {
        EnergyAdsState state = EnergyAdsState::AdNotReady;
        if (!_progress->IsTrialUsed()) {
            UpdateAmount();
            state = EnergyAdsState::FreeTrial;
        } else if (_adsService->IsRewardedAvailable(AdPlace)) {
            UpdateAmount();
            state = EnergyAdsState::AvailableToUse;
        }
        _view->SetButtonState(state);
    }

    // Ends when OnClicked raises the tap flag. Until then it keeps the amount current, since a
    // paid repair can change the cheapest price.
    Task<> AwaitUserInput() {
        UpdateButtonView();
        if (!_adsService->IsRewardedAvailable(AdPlace))
            co_await AwaitUntilRewardLoaded();
        _analyticsService->TrackRewardedOffer(AdPlace, GetContext());
        // Repeated because the wait for an ad leaves the button at AvailableToUse, while a player
        // with an unused trial must see FreeTrial.
        UpdateButtonView();
        // Cleared just before the wait. The flag stays up from the tap through the grant and the
        // next cooldown, so further taps in that time do nothing.
        _isUserCallback = false;
        co_await WaitUntil(
            [this] {
                UpdateAmount();
                return _isUserCallback;
            },
            _cts.Token());
    }

    // Polls twice a second until an ad is loaded. Both the loop and a tap can start it, and the
    // flag lets only one poll run while the other caller returns at once.
    Task<> AwaitUntilRewardLoaded() {
        if (_isAwaitUntilRewardLoaded)
            co_return;
        _isAwaitUntilRewardLoaded = true;
        _view->SetButtonState(EnergyAdsState::AdNotReady);
        while (!_adsService->IsRewardedAvailable(AdPlace))
            co_await Delay(0.5f, _cts.Token());
        _isAwaitUntilRewardLoaded = false;
        _view->SetButtonState(EnergyAdsState::AvailableToUse);
    }

    // Never grants anything itself: it raises the flag that AwaitUserInput waits on. Without a
    // loaded ad, a tap starts the wait for one instead.
    void OnClicked() {
        if (!_adsService->IsRewardedAvailable(AdPlace) && !_isUserCallback) {
            AwaitUntilRewardLoaded();
            return;
        }
        const EnergyAdsState state = _view->ButtonState();
        // Leaves FreeTrial and AvailableToUse as the states that accept a tap, and just one tap
        // per round.
        if (state == EnergyAdsState::AdNotReady || state == EnergyAdsState::CooldownTimer || _isUserCallback)
            return;
        _vibration->VibrateLight();
        _sounds->PlaySound(UISoundType::TapAnyButton);
        _isUserCallback = true;
    }

    /// Runs to its end once begun, even when the button goes meanwhile.
    Task<> AwaitShowRewardedAd() {
        // This controller listens to the signal too, so its own button stops reacting for the
        // length of the grant. The matching false at the end opens it again, which is why none of
        // the awaits here takes the token.
        _signalBus->Fire(Screens::QuestSignals::UIBlocking{true});
        _signalBus->Fire(EnergyAdsSignals::PlayAnimation{true});
        // Taken once, so the energy added and the number in the popup are the same.
        const int amount = _amount;
        if (!_progress->IsTrialUsed()) {
            _energy->AddEnergies(amount);
            // Stored before the animation, so a trial cut off while it plays is already spent and
            // paid.
            _progress->SetTrialUsed(true);
            _progress->SetLastCollectedRewardDate(NetworkTime::GetUtcTime());
            co_await EnergyAddedVisual(amount);
        } else {
            const bool watched = co_await _adsService->ShowRewarded(AdPlace);
            // Written whatever the ad returned: one that was not watched to its reward starts the
            // cooldown as well, but adds no energy.
            _progress->SetLastCollectedRewardDate(NetworkTime::GetUtcTime());
            if (watched) {
                _energy->AddEnergies(amount);
                co_await EnergyAddedVisual(amount);
            }
        }
        _signalBus->Fire(EnergyAdsSignals::PlayAnimation{false});
        _signalBus->Fire(Screens::QuestSignals::UIBlocking{false});
    }

    // Purely for show, after the balance has changed. Without a status bar it returns at once and
    // the energy stays granted.
    Task<> EnergyAddedVisual(int amount) {
        const auto bar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
        if (!bar)
            co_return;
        const auto counter = bar->EnergyView();
        auto input = Make<EnergyRewardViewInput>();
        input->ResourceTarget = counter;
        input->FinalPosition = Vec3(ScreenPointOf(*counter->Icon()), 0);
        input->Count = amount;
        // Read after AddEnergies, so it is the new total: 40 with a grant of 20 gives 60, and the
        // counter needs no adding up.
        input->FinalValue = _energy->GetEnergy();
        co_await _viewService->Show<IEnergyAdsRewardPopupView>(input);
    }

    Inject<SignalBus> _signalBus;
    Inject<ProgressSystem::IEnergyProgress> _energy;
    Inject<ViewModel> _viewModel;
    Inject<IEnergyAdsConfigService> _configService;
    Inject<ProgressSystem::IEnergyAdsProgress> _progress;
    Inject<Core::Services::IAdsService> _adsService;
    Inject<IViewService> _viewService;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibration;
    Inject<Screens::IStoryScreenService> _storyScreen;
    CancellationSource _cts;
    // Starts at a value no ordinary amount has, so the first UpdateAmount writes the label even
    // for 0.
    int _amount = -1;
    bool _isUserCallback = false;
    bool _isAwaitUntilRewardLoaded = false;
};

class EnergyAdsRewardController final : public Core::ViewSystem::ViewController<IEnergyAdsRewardPopupView> {
public:
    Task<> StartFlow() override {
        // The count and the target must be in place before Show, whose animation displays the one
        // and hits the other.
        _view->Setup(_input->Count, _input->ResourceTarget);
        return _view->Show(_input);
    }
};

class EnergyAdsButtonView final : public Core::ViewSystem::View<IEnergyAdsButtonView> {
public:
    Screens::Core::ScreenButtonType ScreenButtonType() const override {
        return Screens::Core::ScreenButtonType::EnergyAdsButton;
    }
    EnergyAdsState ButtonState() const override { return _buttonState; }

    void ShowTimerTime(TimeSpan remaining) override {
        _freeText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(
            std::max(remaining, TimeSpan::Zero()), _localization));
    }

    void SetRewardedAmount(int count) override { _energyAmountText->SetText(Format("{0}", count)); }
    void ChangeInteractable(bool value) override { _button->Interactable = value; }

    // Not filtered for repeats: setting the same state again replays its effects. The state kept
    // here is what OnClicked reads back.
    void SetButtonState(EnergyAdsState state) override {
        _buttonState = state;
        switch (state) {
        case EnergyAdsState::FreeTrial:
            _initializedForAnimation = true;
            SetTextToFree(false);
            break;
        case EnergyAdsState::AvailableToUse:
            // The first FreeTrial or AvailableToUse only raises the flag, so a button that has
            // just appeared does not jump. From then on each AvailableToUse gives it a punch.
            if (_initializedForAnimation)
                Tweens::PunchScale(NodeOf(this), Vec3(0.07f), 0.4f, 1).SetEase(Ease::InQuad);
            _initializedForAnimation = true;
            SetTextToFree(true);
            _adLoadingButtonVisual->SetStatus(Core::ViewSystem::BadgeStatus::Default);
            break;
        case EnergyAdsState::AdNotReady:
            SetTextToFree(true);
            // The button stays pressable while loading; it is OnClicked that turns the tap away.
            _adLoadingButtonVisual->SetStatus(Core::ViewSystem::BadgeStatus::Loading);
            break;
        case EnergyAdsState::CooldownTimer:
            // The negative punch makes the button shrink for a moment, where becoming available
            // makes it swell.
            Tweens::PunchScale(NodeOf(this), Vec3(-0.05f), 0.3f, 2);
            SetTextToTimer();
            break;
        }
    }

private:
    void WhenCreated() override {
        // Saved before any state moves the text, because the timer look shifts it and the free
        // look has to put it back.
        _freePosition = _freeText->GetNode().AnchoredPosition();
        _root->SetActive(false);
        // A tap during the show or hide is dropped, and the button counts as heard only between
        // the controller's subscribing and unsubscribing.
        _button->OnClick
            .Subscribe(this,
                       [this] {
                           if (ViewState() == Core::ViewSystem::ViewState::Shown)
                               OnButtonClicked.Invoke();
                       })
            .HeardOnlyWhile(
                [this] { return ViewState() == Core::ViewSystem::ViewState::Shown && OnButtonClicked.IsHeard(); });
    }
    void WhenShown() override { _root->SetActive(true); }
    Task<> PlayHide(CancellationToken) override {
        _root->SetActive(false);
        return {};
    }

    // Counterpart of SetTextToTimer. Whatever one of them changes the other must set too, or the
    // button keeps traces of its former look.
    void SetTextToFree(bool showAdIcon) {
        _icon->Color = Color::White;
        _back->Sprite = _activeSprite;
        _shine->Color = _shineActiveColor;
        _freeText->GetNode().SetAnchoredPosition(_freePosition);
        _addIconContainer->SetActive(showAdIcon);
        _freeText->SetText(_localization->Localize("ui/text/25"));
        _freeText->UpperCase = true;
        _freeText->Outline = _outlineColor;
        _energyAmountText->GetNode().SetActive(true);
    }

    void SetTextToTimer() {
        _icon->Color = _greyColor;
        _back->Sprite = _timerSprite;
        _shine->Color = _shineInactiveColor;
        // Counted from the saved position, not the current one, so repeated calls do not add up:
        // from y = 4 with an offset of -10 it is -6 every time.
        _freeText->GetNode().SetAnchoredPosition(_freePosition + Vec2(0, _timerOffsetY));
        _addIconContainer->SetActive(false);
        _freeText->UpperCase = false;
        _freeText->Outline = _timerOutlineColor;
        _energyAmountText->GetNode().SetActive(false);
    }

    Handle<Node> _root;
    Handle<Button> _button;
    Handle<Image> _icon;
    /// Orange while it can be used, grey through the cooldown.
    Handle<Image> _back;
    Sprite _activeSprite;
    Sprite _timerSprite;
    Handle<Image> _shine;
    Handle<Text> _freeText;
    Handle<Text> _energyAmountText;
    Handle<Core::ViewSystem::AdLoadingButtonVisual> _adLoadingButtonVisual;
    Handle<Node> _addIconContainer;
    Color _outlineColor;
    Color _timerOutlineColor;
    Color _shineActiveColor;
    Color _shineInactiveColor;
    Color _greyColor;
    float _timerOffsetY = 0;
    Inject<Core::Services::ILocalization> _localization;

    // Until the first SetButtonState the button counts as cooling down, a state in which OnClicked
    // accepts no tap.
    EnergyAdsState _buttonState = EnergyAdsState::CooldownTimer;
    bool _initializedForAnimation = false;
    Vec2 _freePosition;

    FIELDS(_root, _button, _icon, _back, _activeSprite, _timerSprite, _shine, _freeText, _energyAmountText,
           _adLoadingButtonVisual, _addIconContainer, _outlineColor, _timerOutlineColor, _shineActiveColor,
           _shineInactiveColor, _greyColor, _timerOffsetY);
};

class EnergyAdsRewardPopupView final : public Core::ViewSystem::View<IEnergyAdsRewardPopupView> {
public:
    void Setup(int count, Handle<IResourceTarget> resourceTarget) override {
        _rewardCount->SetText(Format("x{0}", count));
        _resourceTarget = std::move(resourceTarget);
    }

private:
    // Lasts about two seconds: 0.2 + 0.4 + 0.15 + 0.4 + 0.2 + 0.7 = 2.05. The image pops in,
    // shrinks, and hands over to the flight.
    Task<> PlayShow(CancellationToken token) override {
        const Handle<Node> image = NodeOf(_rewardImage.Get());
        co_await Delay(0.2f, token);
        co_await Tweens::Scale(image, 1.25f, 0.4f).SetEase(Ease::OutQuad);
        _sounds->PlaySound(UISoundType::SoloEventReward);
        co_await Tweens::Scale(image, 1, 0.15f).SetEase(Ease::OutSine);
        co_await Delay(0.4f, token);

        // The energy flies on as the shared flight of its kind, and the counter takes it in as it lands.
        Tweens::Fade(_rewardCount, 0, 0.5f);
        // The fade above is not awaited and, at 0.5 seconds, goes on after this 0.2 second shrink
        // has ended.
        co_await Tweens::Scale(image, 0.3f, 0.2f).SetEase(Ease::InQuad);
        image->SetActive(false);
        _flights->Fly(Core::ResourceSystem::ResourceVisualType::Energy, Vec3(ScreenPointOf(*image), 0),
                      _input->FinalPosition);
        // Fly is not awaited, so this delay stands in for the flight's time; sound and impact
        // would otherwise come before the icon.
        co_await Delay(0.7f, token);
        _sounds->PlaySound(UISoundType::EnergyHit);
        // Checked only now, as the counter may have gone during the waits. It is given the full
        // balance, not the amount won.
        if (_resourceTarget) {
            _resourceTarget->ImpactEffect();
            _resourceTarget->AnimateCounterToValue(_input->FinalValue, true);
        }
    }

    Handle<Image> _rewardImage;
    Handle<Text> _rewardCount;
    Handle<IResourceTarget> _resourceTarget;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Effects::IResourceFlyController> _flights;

    FIELDS(_rewardImage, _rewardCount);
};

REGISTER_TYPE(EnergyAdsButtonView);
REGISTER_TYPE(EnergyAdsRewardPopupView);
// Ties each view interface to the controller that drives it, so showing the view through the view
// service is enough to start the flow.
REGISTER_VIEW(IEnergyAdsButtonView, Button, EnergyAdsController);
REGISTER_VIEW(IEnergyAdsRewardPopupView, Popup, EnergyAdsRewardController);

}

void EnergyAdsInstaller::Install(Container& container) {
    InstallRule<EnergyAdsStoryRule>(container);
    InstallFactory<Screens::StoryScreenWidgetFactory<IEnergyAdsButtonView, &Screens::IStoryScreenHolder::OffersParent>>(
        container);
    InstallSignalAsync<EnergyAdsSignals::PlayAnimation>(container);
    InstallService<EnergyAdsConfigService>(container);
}

REGISTER_INSTALLER(Features, EnergyAdsInstaller);

}
