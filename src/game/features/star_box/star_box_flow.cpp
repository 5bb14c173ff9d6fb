/*
 * Takes the star box from stored stars to a paid chest. A visit to the main screen first brings
 * the bar up to date, then pays the chest if the goal is reached, announces the next chest and
 * refills the bar from zero with the stars left over. The progress lives in the data service, the
 * bar in the button view, and the flow rule reads both anew at each step because either may change
 * during an await. A second rule turns the signals of the first into analytics events.
 */
#include "core/extensions/container_extensions.h"
#include "core/resource_system/resource_case_converter.h"
#include "core/services/localization.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/star_box/star_box_service.h"
#include "game/installers/installer_registry.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/services/analytics/feature_analytics.h"
#include "runtime/loop.h"
#include "runtime/saturating.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::StarBox {

using Core::ResourceSystem::ResourceCase;

namespace {

/// Flies the stars of the levels won since the last visit into the box, and opens the box when it is full.
class StarBoxFlowRule final : public StarBoxRule,
                              public Screens::Core::IMainScreenPartsFactory,
                              public IInitializable,
                              public IDisposable {
public:
    static constexpr const char* ResourcesPlace = "Star_Box";

    void Initialize() override {
        _debugService->OnRestart.Subscribe(this, &StarBoxFlowRule::OnRestartDebug);
        _debugService->OnAddStars.Subscribe(this, &StarBoxFlowRule::StartFlowDebug);
        _debugService->OnAddStarsToPreFinish.Subscribe(this, &StarBoxFlowRule::OnAddStarsToPreFinish);
    }
    void Dispose() override { EndSubscriptions(); }

    Task<> MainScreenCreated(bool) override {
        const StarBoxData stored = _progress->GetStarsBoxProgress();
        // Announces the very first chest, once some stars are stored for it. Later chests are
        // announced by CompleteIteration when the one before is paid, and the posted flag keeps a
        // rebuilt main screen from announcing this one again.
        if (stored.IterationCount == 0 && !_progress->IsAnalyticsPosted() && stored.StarsCount > 0) {
            InvokeStarBoxSpawnedEvent();
            _progress->SetAnalyticsPosted(true);
        }
        return {};
    }

    Task<> StartFlow(CancellationToken token) override {
        // AddStars sets this flag and paying a chest clears it, so it stays set while a box is
        // partly full. A visit without new stars may thus pass here too; the button then finds no
        // difference to its shown count and flies nothing.
        if (_dataService->Data().IsCollectingScheduled)
            co_await ShowRewardFlow(token);
    }

    bool CanClaimReward() override {
        const StarBoxConfig* goal = _dataService->Config();
        // With no usable goal nothing can be claimed. Reaching the goal exactly is enough: 20
        // stars of 20 open the chest.
        return goal && _dataService->Data().StarsCount >= goal->StarsCount;
    }

    Task<> TryCompleteIteration() override {
        if (!CanClaimReward())
            co_return;
        if (co_await CompleteIteration({}))
            co_await UpdateProgressBar({}, false, true);
    }

    Task<> UpdateProgressBar(CancellationToken token, bool withStarsAnimation, bool setToZeroBeforeAnimation) override {
        const Handle<IStarBoxButtonView> button = Button();
        const StarBoxConfig* goal = _dataService->Config();
        if (!button || !goal)
            co_return;
        // Copied before the awaits below, since the pointer leads into a goal list that may no
        // longer be the one in force afterwards.
        const int goalStars = goal->StarsCount;
        // The button goes with the main screen when the game starts over during the animation.
        if (setToZeroBeforeAnimation) {
            co_await button->BoxPunchScaleAnimation();
            if (!button)
                co_return;
            button->UpdateProgressBarInstant(0, goalStars, token);
            co_await Delay(0.1f, token);
            if (!button)
                co_return;
        }
        // The stars are read here, after the awaits, so that any won during the punch animation
        // are counted.
        co_await button->SetupProgress(_progress->GetStarsBoxProgress().StarsCount, goalStars, withStarsAnimation,
                                       token);
    }

private:
    Task<> OnRestartDebug() {
        _dataService->Restart();
        co_await UpdateProgressBar({}, false, false);
    }
    Task<> StartFlowDebug(int starsCount) {
        for (int star = 0; star < starsCount; ++star)
            _dataService->AddStars(1);
        co_await ShowRewardFlow({});
    }
    Task<> OnAddStarsToPreFinish() {
        if (const StarBoxConfig* goal = _dataService->Config()) {
            // Starts at one above the present count and stops before the goal: with 5 stars of 20
            // it runs from 6 to 19, adds 14 and leaves 19. A box at 19 or more gets none.
            for (int star = _dataService->Data().StarsCount + 1; star < goal->StarsCount; ++star)
                _dataService->AddStars(1);
        }
        co_await ShowRewardFlow({});
    }

    Task<> ShowRewardFlow(CancellationToken token) {
        co_await UpdateProgressBar(token, true, false);
        if (co_await CompleteIteration(token))
            co_await UpdateProgressBar(token, false, true);
    }

    /// True when the chest was paid.
    Task<bool> CompleteIteration(CancellationToken token) {
        // The last point at which cancelling stops the payment. ShowReward takes no token, so once
        // begun it isn't cut short halfway through by this one.
        token.ThrowIfCancelled();
        if (!CanClaimReward())
            co_return false;
        if (!co_await ShowReward())
            co_return false;
        // Comes after the claimed signal, which ShowReward has fired, and describes the goal that
        // is now current.
        InvokeStarBoxSpawnedEvent();
        co_return true;
    }

    // Another feature's panel may be up, or on its way: the chest waits for it, and is paid only if it is still due.
    Task<bool> ShowReward() {
        // Tested again after each wait, because another panel may have opened as soon as the last
        // one closed.
        while (_boxRewardService->IsPanelOpen())
            co_await _boxRewardService->WaitUntilPanelClosed();
        if (!CanClaimReward())
            co_return false;

        // A copy, because MarkRewardGiven moves the index on and the story may switch lists while
        // the panel is open. The panel, the signal and the flight must all tell of the chest that
        // was paid.
        const StarBoxConfig paid = *_dataService->Config();
        Components::RewardBoxData box;
        box.BoxType = Components::BoxType::Wooden;
        if (const Handle<IStarBoxButtonView> button = Button()) {
            box.BoxIK = button->BoxTransform();
            box.FlipX = true;
        }
        if (_rewardLocalization.empty())
            _rewardLocalization = _localization->Localize("ui/text/47");

        // Both the reward and the progress are booked before the panel is shown, so leaving the
        // game while it is open neither loses the chest nor pays it twice. No await lies between
        // the claim check above and these two calls, so a second flow can't slip in and pay the
        // same chest.
        _rewardService->AddResources(paid.RewardConfig, ResourcesPlace);
        _dataService->MarkRewardGiven();

        auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{paid.RewardConfig},
                                                        _rewardLocalization, box);
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        co_await _viewService->Show<Components::IRewardPanelView>(input);
        _signalBus->Fire(StarBoxSignals::StarBoxClaimed{
            {_dataService->Data().IterationCount, paid.StarsCount, paid.ChestId, paid.RewardConfig}});
        co_await _shopViewFactory->FlyToStatusBar(paid.RewardConfig);
        co_return true;
    }

    void InvokeStarBoxSpawnedEvent() {
        if (const StarBoxConfig* goal = _dataService->Config())
            _signalBus->Fire(StarBoxSignals::StarBoxSpawned{{_progress->GetStarsBoxProgress().IterationCount,
                                                             goal->StarsCount, goal->ChestId, goal->RewardConfig}});
    }

    Handle<IStarBoxButtonView> Button() const { return _viewModel->GetView<IStarBoxButtonView>(); }

    std::string _rewardLocalization;
    Inject<ViewModel> _viewModel;
    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<ProgressSystem::IStarBoxProgress> _progress;
    Inject<Core::Services::ILocalization> _localization;
    InjectLazy<Components::IRewardService> _rewardService;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
    Inject<IStarBoxDataService> _dataService;
    Inject<IStarBoxDebugService> _debugService;
};

class StarBoxAnalyticsRule final : public Services::FeatureAnalytics, public IInitializable, public IDisposable {
public:
    void Initialize() override {
        // The signal carries an index from zero, while analytics count chests from one: index 0 is
        // sent as 1.
        _signalBus->Subscribe<StarBoxSignals::StarBoxSpawned>(this, [this](const StarBoxSignals::StarBoxSpawned& s) {
            _analyticsService->TrackStarBoxSpawned(Saturating::Add(s.IterationCount, 1), 0, s.StarsCount,
                                                   RewardText(s.Rewards), GetContext());
        });
        // Nothing is added here, because the index has already moved on. When the goal at index 3
        // is paid and 4 follows, the signal holds 4, the same number that was sent when that chest
        // appeared.
        _signalBus->Subscribe<StarBoxSignals::StarBoxClaimed>(this, [this](const StarBoxSignals::StarBoxClaimed& s) {
            _analyticsService->TrackStarBoxClaimed(s.IterationCount, 0, s.StarsCount, RewardText(s.Rewards),
                                                   GetContext());
        });
    }
    void Dispose() override { EndSubscriptions(); }

private:
    // Merges the key and value pairs of all the rewards into one flat JSON object; without rewards
    // the object is empty.
    static std::string RewardText(const std::vector<ResourceCase>& rewards) {
        Json text = Json::Object();
        for (const ResourceCase& reward : rewards) {
            for (const auto& [key, value] : Core::ResourceSystem::ResourceCaseConverter::ToDictionary(reward))
                text.Set(key, value);
        }
        return text.Dump();
    }

    Inject<SignalBus> _signalBus;
};

}

void StarBoxInstaller::Install(Container& container) {
    InstallSignalSync<StarBoxSignals::IterationCompleted>(container);
    InstallSignalSync<StarBoxSignals::StarBoxClaimed>(container);
    InstallSignalSync<StarBoxSignals::StarBoxSpawned>(container);
    InstallRule<StarBoxFlowRule>(container);
    InstallRule<StarBoxAnalyticsRule>(container);
    InstallService<StarBoxDataService>(container);
    InstallService<StarBoxMahjongHook>(container);
    InstallService<StarBoxDebugService>(container);
    InstallService<StarBoxConfigService>(container);
    InstallStarBoxViews(container);
}

REGISTER_INSTALLER(Features, StarBoxInstaller, RuleInstaller);

}
