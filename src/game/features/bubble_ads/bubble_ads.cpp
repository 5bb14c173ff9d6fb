/*
 * Decides when an advertisement bubble is due, shows it, and pays the prize for a watched
 * advertisement. On a main screen refresh the rule lets the service settle an unpaid prize and
 * check its cooldowns; the service answers with OnAdvertisingCooldownEnded, which sets the rule's
 * flag and leads to the bubble. The controller then waits for a tap or the end of the countdown,
 * and after a watched advertisement asks the service for the prize. The service keeps the state of
 * these steps in one saved record, so an interrupted prize is resumed at a later refresh.
 */
#include "core/data/remote/ads_config.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/ads_service.h"
#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/await_rewarded.h"
#include "core/views/reward_badge.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/clips/animation.h"
#include "engine/tween/gradient.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/reward_panel.h"
#include "game/data/data_utility.h"
#include "game/features/bubble_ads/bubble_ads_rule.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/random.h"
#include "runtime/signal_bus.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::BubbleAdvertising {

using Core::Data::BubbleAdsConfigData;
using Core::Data::BubbleRewardConfig;
using Core::Network::NetworkTime;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

namespace {

constexpr const char* AdPlace = "ad_rewarded_bubble";

/// The entry that a draw weighted by `weight` picks: heavier entries first, the first on a tie or a total of nothing.
template <class T, class Weight>
const T& WeightedPick(const std::vector<T>& entries, Weight weight) {
    // The fallback at the end reads front(), which an empty list does not have.
    if (entries.empty())
        throw std::invalid_argument("bubble_ads_config: nothing to draw from");
    std::vector<const T*> ordered;
    for (const T& entry : entries)
        ordered.push_back(&entry);
    // The sort is stable, so entries of equal weight keep the table's order.
    std::ranges::stable_sort(ordered, [&](const T* a, const T* b) { return weight(*a) > weight(*b); });
    int total = 0;
    for (const T* entry : ordered)
        total += weight(*entry);
    // With weights 70 and 30, a draw of 85 passes the first entry, goes on as 85 - 70 = 15, and
    // stops at the second, since 30 >= 15. When all weights are 0, no entry reaches a draw of 1,
    // and the loop falls through to the first one.
    int draw = Random::Shared().Range(1, total + 1);
    for (const T* entry : ordered) {
        if (weight(*entry) >= draw)
            return *entry;
        draw -= weight(*entry);
    }
    return *ordered.front();
}

/// Draws a bubble's prize from the remote table: first its kind, then its amount.
class BubbleAdsGeneratingRewardController final : public Object {
public:
    BubbleReward GetReward() const {
        const BubbleAdsConfigData& data = GetRewardData();
        std::vector<BubbleRewardConfig> amounts;
        // Amounts without a chance are dropped before the draw, because WeightedPick would return
        // the first of them if all chances were 0. With no amount left it throws instead.
        std::ranges::copy_if(data.RewardRatios, std::back_inserter(amounts),
                             [](const BubbleRewardConfig& amount) { return amount.RewardChance != 0; });
        const BubbleRewardConfig& amount =
            WeightedPick(amounts, [](const BubbleRewardConfig& entry) { return entry.RewardChance; });
        return {data.RewardType, amount.RewardAmount};
    }

private:
    // The kinds are drawn without such a filter, so a table whose drop chances are all 0 gives its
    // first entry.
    const BubbleAdsConfigData& GetRewardData() const {
        return WeightedPick(_config.RewardData, [](const BubbleAdsConfigData& entry) { return entry.DropChance; });
    }

    Inject<Core::Services::INorvaConfigService> _configService;
    // Must stay below _configService: members initialise in declaration order, and this one reads
    // through it.
    const Core::Data::BubbleAdsConfigContainer& _config = _configService->GetBubbleAdsConfig();
};

/// Credits a prize, and flies coins and energy to the status bar.
class BubbleAdsRewardController final : public Object {
public:
    static constexpr const char* BUBBLE_ADS_REWARD = "bubble_ads_reward";

    static std::vector<ResourceCase> ToResourceBundle(const BubbleReward& reward) {
        return {{reward.RewardType, reward.RewardAmount}};
    }

    // The amount is credited at once; the flight of coins or energy runs on by itself, and nobody
    // awaits its task. Kinds without a case, None among them, credit nothing.
    void AddResources(BubbleReward reward) {
        using ::Mahjong::API::BoosterType;
        switch (reward.RewardType) {
        case ResourceType::Coins:
            _coins->AddCoins(reward.RewardAmount, BUBBLE_ADS_REWARD);
            AnimationResource(reward);
            return;
        case ResourceType::Bombs:
            return _boosters->AddBoosterCount(BoosterType::Bomb, reward.RewardAmount, BUBBLE_ADS_REWARD);
        case ResourceType::Boomerangs:
            return _boosters->AddBoosterCount(BoosterType::Boomerang, reward.RewardAmount, BUBBLE_ADS_REWARD);
        case ResourceType::Gloves:
            return _boosters->AddBoosterCount(BoosterType::Glove, reward.RewardAmount, BUBBLE_ADS_REWARD);
        case ResourceType::Shuffle:
            return _boosters->AddBoosterCount(BoosterType::Shuffle, reward.RewardAmount, BUBBLE_ADS_REWARD);
        case ResourceType::Energy:
            _energy->AddEnergies(reward.RewardAmount, BUBBLE_ADS_REWARD);
            AnimationResource(reward);
            return;
        case ResourceType::FreeLives:
            return _health->MakeFreePeriod(TimeSpan::FromMinutes(reward.RewardAmount));
        default:
            return;
        }
    }

private:
    Task<> AnimationResource(BubbleReward reward) { return _shopViewFactory->FlyToStatusBar(ToResourceBundle(reward)); }

    Inject<ProgressSystem::ICoinProgress> _coins;
    Inject<::Mahjong::API::IBoosterProgress> _boosters;
    Inject<ProgressSystem::IHealthProgress> _health;
    Inject<ProgressSystem::IEnergyProgress> _energy;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
};

class BubbleAdsService final : public IBubbleAdsService, public IInitializable {
public:
    // LoadData comes first, since the outside cooldown is judged from the loaded record. The
    // periodic save comes last, since a save before the load would overwrite that record.
    void Initialize() override {
        LoadData();
        CheckOutGameAdvertising();
        _saves = Interval(1, {this, &BubbleAdsService::UpdateSaves});
    }

    bool IsCooldownOutsideGameTimeEnded() const override { return _isCooldownOutsideGameTimeEnded; }
    void SetValues(Components::RewardBoxData rewardBoxData) override { _rewardBoxData = std::move(rewardBoxData); }
    const BubbleAdsData& Data() const override { return _data; }

    // Settles a prize that an earlier run or refresh left open. A box that was opened but not
    // finished is opened again; a prize that was saved without its box, as when MakeBox found
    // another reward panel on screen, is credited without one.
    void CheckRewardScreens() override {
        if (_data.IsBoxShouldVisible) {
            MakeBox();
        } else if (_data.Reward.RewardType != ResourceType::None) {
            const BubbleReward reward = _data.Reward;
            // The prize is cleared and saved before it is credited, so another refresh finds None
            // and does not pay it twice.
            _data.Reward.RewardType = ResourceType::None;
            SaveData();
            _rewardController->AddResources(reward);
        }
    }

    void CheckLossLevelAdvertising() override {
        if (!_data.IsFirstAdvertising) {
            _data.IsFirstAdvertising = true;
            if (!_data.IsFirstAdvertisingShowed)
                BubbleFirstVisibleHandler();
        }
        if (_levelNumber->GetMahjongLevel() < _bubbleAdsOpeningLevel)
            return;
        // Once the opening level is reached, the first bubble comes without waiting for a
        // cooldown.
        if (!_data.IsFirstAdvertisingShowed)
            BubbleFirstVisibleHandler();
        // Stays true from refresh to refresh until a restart moves the session's start. Raising
        // the event again merely sets the rule's flag again.
        if (_data.CurrentSessionTime >= static_cast<float>(_config.GameCooldown))
            OnAdvertisingCooldownEnded.Invoke();
    }

    void ShowReward() override {
        if (_data.IsFirstRewardClaimed) {
            _data.Reward = _generatingReward->GetReward();
        } else {
            // The first prize is fixed at 15 minutes of unlimited lives; the draw from the table
            // starts with the second.
            _data.IsFirstRewardClaimed = true;
            _data.Reward = {ResourceType::FreeLives, 15};
        }
        // Saved at once: a player who quits now finds the prize again, and never twice.
        SaveData();
        MakeBox();
    }

    // Restarts one cooldown per call, the outside one first. With cooldowns of 60 and 10 minutes
    // and timers at 90 and 12, the first call clears the 90, and the session's 12 stays due for
    // another bubble.
    void RestartOneTimer() override {
        if (_data.OutsideGameTime >= static_cast<float>(_config.OutGameCooldown)) {
            _data.OutsideGameTime = 0;
            _isCooldownOutsideGameTimeEnded = false;
        } else if (_data.CurrentSessionTime >= static_cast<float>(_config.GameCooldown)) {
            // The start moves together with the value, since UpdateSaves recomputes the value from
            // it and would otherwise bring the old time back.
            _gameStartingTime = NetworkTime::GetUtcTime();
            _data.CurrentSessionTime = 0;
        }
    }

private:
    void LoadData() {
        const DateTime now = NetworkTime::GetUtcTime();
        _gameStartingTime = now;
        if (!Game::Data::DataUtility::Exist(BUBBLE_ADVERTISING_DATA_KEY))
            return;
        try {
            _data = Game::Data::DataUtility::Get<BubbleAdsData>(BUBBLE_ADVERTISING_DATA_KEY);
        } catch (const JsonError& error) {
            Log::Game::Error("The bubbles' record does not read, and starts anew: {0}", error.what());
            _data = {};
            return;
        }
        // GameClosingTime is the moment of the last save, so the time since then counts as time
        // away. It is added to what earlier absences left: 20 minutes carried and 45 away make 65.
        _data.OutsideGameTime =
            static_cast<float>(TimeBetween(_data.GameClosingTime.Data, now).TotalMinutes()) + _data.OutsideGameTime;
    }

    // The very first bubble is left to CheckLossLevelAdvertising, so a long absence counts here
    // only after that one has been announced.
    void CheckOutGameAdvertising() {
        if (_data.OutsideGameTime >= static_cast<float>(_config.OutGameCooldown) &&
            _levelNumber->GetMahjongLevel() >= _bubbleAdsOpeningLevel && _data.IsFirstAdvertisingShowed)
            _isCooldownOutsideGameTimeEnded = true;
    }

    // The session time is measured from its start on each run and not added up, so a late run
    // loses nothing.
    void UpdateSaves() {
        const DateTime now = NetworkTime::GetUtcTime();
        _data.CurrentSessionTime = static_cast<float>((now - _gameStartingTime).TotalMinutes());
        SaveData();
    }

    // Every save stamps the closing time as well; the periodic run thus keeps the stamp close to
    // the moment the game really ends.
    void SaveData() {
        _data.GameClosingTime = {NetworkTime::GetUtcTime()};
        Game::Data::DataUtility::Save(_data, BUBBLE_ADVERTISING_DATA_KEY);
    }

    void BubbleFirstVisibleHandler() {
        _data.IsFirstAdvertisingShowed = true;
        OnAdvertisingCooldownEnded.Invoke();
        RestartAllTimers();
    }

    // CurrentSessionTime is not touched here: the next UpdateSaves counts it from the new start.
    void RestartAllTimers() {
        _isCooldownOutsideGameTimeEnded = false;
        _gameStartingTime = NetworkTime::GetUtcTime();
        _data.OutsideGameTime = 0;
    }

    Task<> MakeBox() {
        // A reward panel already on screen is left alone; the prize stays in the record for a
        // later CheckRewardScreens.
        if (_viewService->IsShown<Components::IRewardPanelView>())
            co_return;
        // Marked and saved before the box opens, so a game that ends with the box on screen opens
        // it again at a later refresh.
        _data.IsBoxShouldVisible = true;
        SaveData();
        auto input = Make<Components::RewardPanelInput>(
            Core::ResourceSystem::ResourceBundle{BubbleAdsRewardController::ToResourceBundle(_data.Reward)}, "",
            _rewardBoxData);
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        co_await _viewService->Show<Components::IRewardPanelView>(input);

        // The copy outlives the reset below. The record is emptied and saved before the credit, so
        // a repeated check cannot pay the same prize again, and the cooldowns start anew once the
        // box is done.
        const BubbleReward reward = _data.Reward;
        _data.IsBoxShouldVisible = false;
        RestartAllTimers();
        _data.Reward.RewardType = ResourceType::None;
        SaveData();
        _rewardController->AddResources(reward);
    }

    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumber;
    Inject<BubbleAdsRewardController> _rewardController;
    Inject<BubbleAdsGeneratingRewardController> _generatingReward;
    Inject<IViewService> _viewService;

    // This reference and the level below it are read through the injected members above, so they
    // must stay declared after them.
    const Core::Data::BubbleAdsConfigContainer& _config = _configService->GetBubbleAdsConfig();
    const int _bubbleAdsOpeningLevel = _ftueConfig->ShowBubbleAdsAfterLevel();
    BubbleAdsData _data;
    DateTime _gameStartingTime;
    Components::RewardBoxData _rewardBoxData;
    bool _isCooldownOutsideGameTimeEnded = false;
    Subscription _saves;
};

class BubbleAdsMainScreenRule final : public BubbleAdsRule, public IInitializable, public IDisposable {
public:
    void Initialize() override {
        _service->OnAdvertisingCooldownEnded.Subscribe(this, [this] { _isAdvertisingCooldownEnd = true; });
        // The service reports the outside cooldown by this flag and not by the event, so it is
        // read here.
        if (_service->IsCooldownOutsideGameTimeEnded())
            _isAdvertisingCooldownEnd = true;
    }
    void Dispose() override { EndSubscriptions(); }

    Task<> MainScreenRefreshed() override {
        // An unpaid prize is looked at before a new bubble. The call does not wait for a box it
        // opens; the cooldown check goes on beside it. That check can raise the event, so the flag
        // is read after it.
        _service->CheckRewardScreens();
        _service->CheckLossLevelAdvertising();
        if (!_isAdvertisingCooldownEnd)
            co_return;
        // Cleared before the awaits, so a refresh that arrives while the bubble is being shown
        // does not show it again for the same signal.
        _isAdvertisingCooldownEnd = false;
        if (_viewService->IsShown<IBubbleAdsView>())
            co_return;
        co_await _viewService->HideView<IBubbleAdsView>();
        co_await _viewService->Show<IBubbleAdsView>();
    }

private:
    Inject<IBubbleAdsService> _service;
    Inject<IViewService> _viewService;
    bool _isAdvertisingCooldownEnd = false;
};

ENUM(BubbleAdsResponse, TimerEnded = 0, BubbleClicked = 1);

class BubbleAdsController final : public Core::ViewSystem::ViewController<IBubbleAdsView>,
                                  public Services::FeatureAnalytics {
public:
    Task<> StartFlow() override {
        _service->SetValues(_view->RewardBoxData());
        // Both are made anew for each flow: a cancelled token or an answered response left from an
        // earlier bubble would end this one at once.
        _cts = CancellationSource();
        _response = CompletionSource<BubbleAdsResponse>();
        // A click on this button cancels the token, which ends the view's countdown early. The
        // view then reports the timer's end, so the flow finishes as if the bubble had been
        // ignored.
        _signalBus->Subscribe<Screens::Components::GoMahjongButtonSignals::Clicked>(
            this, [this](const Screens::Components::GoMahjongButtonSignals::Clicked&) { _cts.Cancel(); });
        _analyticsService->TrackRewardedOffer(AdPlace, GetContext());
        // The handlers are in place before Show, because the countdown starts inside it and could
        // end before it returns; the completion source keeps the answer until it is awaited.
        _view->OnBubbleTimerEnded.Subscribe(this, &BubbleAdsController::OnBubbleTimerEnded);
        _view->OnAdvertisingButtonClicked.Subscribe(this, &BubbleAdsController::OnClicked);
        co_await _view->Show(_cts.Token());
        if (co_await _response == BubbleAdsResponse::BubbleClicked)
            co_await ShowAd();
        co_await _view->Hide();
    }

    Task<> StopFlow() override {
        _view->OnBubbleTimerEnded.Unsubscribe(this);
        _signalBus->Unsubscribe<Screens::Components::GoMahjongButtonSignals::Clicked>(this);
        return _view->Hide();
    }

private:
    void OnBubbleTimerEnded() {
        // An ignored bubble uses up a cooldown just as a tapped one does.
        _service->RestartOneTimer();
        _response.TrySet(BubbleAdsResponse::TimerEnded);
    }

    void OnClicked() {
        // A bubble takes one answer: taps after the first, or after the countdown has ended, are
        // dropped.
        if (_response.GetTask().IsDone())
            return;
        _vibration->VibrateLight();
        _sounds->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
        // The badge is optional, and its animation is started without being awaited, so it does
        // not delay the answer below.
        if (const Handle<Core::ViewSystem::IRewardBadge> badge = _view->AdLoadingButtonVisual())
            Core::ViewSystem::AnimateRewardStatus(badge, _adsService, AdPlace, _cts.Token());
        _response.TrySet(BubbleAdsResponse::BubbleClicked);
    }

    Task<> ShowAd() {
        // The cooldown is spent before the advertisement is tried, so one that is unavailable or
        // ends without a reward still costs it.
        _service->RestartOneTimer();
        if (!_adsService->IsRewardedAvailable(AdPlace))
            co_return;
        if (co_await _adsService->ShowRewarded(AdPlace))
            _service->ShowReward();
    }

    Inject<IBubbleAdsService> _service;
    Inject<Core::Services::IAdsService> _adsService;
    Inject<Core::Vibration::IVibrate> _vibration;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<SignalBus> _signalBus;
    CancellationSource _cts;
    CompletionSource<BubbleAdsResponse> _response;
};

class BubbleAdsView final : public Core::ViewSystem::View<IBubbleAdsView> {
public:
    static constexpr float MIN_VALUE = 0;
    static constexpr float MAX_VALUE = 1;

    Handle<Core::ViewSystem::IRewardBadge> AdLoadingButtonVisual() const override { return _adLoadingButtonVisual; }
    const Components::RewardBoxData& RewardBoxData() const override { return _rewardBoxData; }

    Task<> Show(CancellationToken token) override {
        // PlayHide switches the parent off, so it has to be on again before the view is presented.
        if (Node* holder = GetNode().Parent())
            holder->SetActive(true);
        co_await Present(token);
        // Not awaited: Show returns while the ring still runs, and the controller can begin to
        // wait for its answer.
        StartBubbleTimer(static_cast<float>(_configService->GetBubbleAdsConfig().Duration), token);
    }

private:
    void WhenCreated() override {
        _adsButton->OnClick.Subscribe(this, [this] {
            OnAdvertisingButtonClicked.Invoke();
            if (_animation)
                _animation->Play("tap");
        });
    }

    Task<> PlayShow(CancellationToken) override {
        _sounds->PlaySound(Core::SoundSystem::UISoundType::BubbleAdsSpawn);
        if (_animation)
            _animation->Play("appear");
        return {};
    }

    Task<> PlayHide(CancellationToken) override {
        if (Node* holder = GetNode().Parent())
            holder->SetActive(false);
        return {};
    }

    Task<> StartBubbleTimer(float duration, CancellationToken token) {
        // The view may go with its screen while the timer runs, as when the game starts over.
        const CancellationToken gone = DestroyToken();
        float counter = duration;
        // A cancelled token ends the countdown but not the method: the leave animation and the
        // event still follow, so the controller gets its answer. A destroyed view returns without
        // either.
        while (counter > 0 && !token.IsCancelled()) {
            if (gone.IsCancelled())
                co_return;
            counter -= FrameTime::Delta();
            // With 4 of 10 seconds left the ring is 0.4 full. The last frame can take the counter
            // below zero, which the clamp holds at 0.
            const float fill = std::clamp(duration > 0 ? counter / duration : 0.f, MIN_VALUE, MAX_VALUE);
            _timerImage->FillAmount = fill;
            _timerImage->Color = _gradient.Evaluate(fill);
            co_await NextFrame();
        }
        // The view can also go during the last NextFrame, after which the loop ends on the counter
        // or the token without looking, so this is asked once more before the members are used.
        if (gone.IsCancelled())
            co_return;
        if (_animation)
            _animation->Play("leave");
        OnBubbleTimerEnded.Invoke();
    }

    Handle<Button> _adsButton;
    Handle<Image> _timerImage;
    Gradient _gradient;
    Handle<Animation> _animation;
    Handle<Core::ViewSystem::AdLoadingButtonVisual> _adLoadingButtonVisual;
    Components::RewardBoxData _rewardBoxData;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::SoundSystem::ISoundService> _sounds;

    FIELDS(_adsButton, _timerImage, _gradient, _animation, _adLoadingButtonVisual, _rewardBoxData);
};

using BubbleAdsButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IBubbleAdsView, &Screens::Main::IMainScreenHolder::BubbleAdsButton>;

REGISTER_TYPE(BubbleAdsView);
REGISTER_VIEW(IBubbleAdsView, Button, BubbleAdsController);

}

void BubbleAdsInstaller::Install(Container& container) {
    InstallRule<BubbleAdsMainScreenRule>(container);
    InstallRule<BubbleAdsService>(container);
    InstallService<BubbleAdsRewardController>(container);
    InstallService<BubbleAdsGeneratingRewardController>(container);
    InstallFactory<BubbleAdsButtonFactory>(container);
}

REGISTER_INSTALLER(Features, BubbleAdsInstaller);

}
