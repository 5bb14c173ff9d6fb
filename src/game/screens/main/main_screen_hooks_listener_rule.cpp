#include "game/screens/main/main_screen_hooks_listener_rule.h"

#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/health_store_offer.h"
#include "game/screens/main/main_screen_signals.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Screens::Main {

using namespace ::Mahjong::API;
using MainScreenSignals::PartialChangeInteractableState;
using Popups::PopupResponse;

void MainScreenHooksListenerRule::MainScreenShownAfterMahjong() {
    BeginVisit();
    auto cutShort = [this] { _cancellationTokenSource.Cancel(); };
    _buttonSubscriptions.Add(_signalBus->Subscribe<Components::GoMahjongButtonSignals::Clicked>(this, cutShort));
    _buttonSubscriptions.Add(_signalBus->Subscribe<GoStoryButtonSignals::Clicked>(this, cutShort));

    const bool blockWholeScreen = ShouldBlockWholeScreen();
    if (blockWholeScreen)
        SetInteractable(false);
    else
        _signalBus->Fire(PartialChangeInteractableState{.StoryButton = true, .PlayButton = true});
    _signalBus->Fire(PartialChangeInteractableState{.StoryButton = true, .SoloEvents = false, .PlayButton = true});

    AutomaticEventsRaise(blockWholeScreen, blockWholeScreen ? CancellationToken() : _cancellationTokenSource.Token());
}

void MainScreenHooksListenerRule::MainScreenShownAfterStory() {
    BeginVisit();
    if (_autoPlayer->IaAutoPlayer())
        _signalBus->Fire<GoStoryButtonSignals::Clicked>();
    Queue(_cancellationTokenSource.Token(),
          [this] { return _specialConversionService->TryShowConversionPanelAfterComplete(); });
}

void MainScreenHooksListenerRule::BeginVisit() {
    _cancellationTokenSource.Restart();
    _buttonSubscriptions.Clear();
}

bool MainScreenHooksListenerRule::ShouldBlockWholeScreen() const {
    // All are asked: some do their bookkeeping as they answer.
    const bool due[] = {
        _starBoxRule->CanClaimReward(),
        _storyUnlockRule->CanUnlockStory(),
        _storeOpenRule->CanForceShowStore(),
        _starterPackRule->CanShowStarterPack(),
        _dailyRewardRule->CanShowDailyReward(),
        _goLuckyCouponRule->CanShowLuckyCoupon(),
        _backgroundSystemService->GetCalculatePuzzleCount() > 0,
        _competitionEventRule->CanGiveStartReward(),
        _soloBasicEventRule->CanGiveEventRewardOrShowPopup(),
        _notificationSuggestion->CanShowNotificationSuggestion(),
        IsTotemActivationDue(),
    };
    return std::ranges::any_of(due, std::identity());
}

bool MainScreenHooksListenerRule::IsTotemActivationDue() const {
    auto streak = _megaBoosterService->GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType::Totem);
    return streak && streak->CanActivate() && !streak->IsActivationShown();
}

void MainScreenHooksListenerRule::SetInteractable(bool interactable) {
    _signalBus->Fire(MainScreenSignals::ChangeInteractableState{interactable});
}

// Each step decides for itself whether it shows anything. The calls that are not queued here queue their own.
void MainScreenHooksListenerRule::AutomaticEventsRaise(bool blockWholeScreen, const CancellationToken& token) {
    Queue({}, [=, this] { return _mahjongRewardRule->ShowReward(token); });
    Queue({}, [=, this] { return LockOrCatchUp(blockWholeScreen, token); });
    Queue(token, [this] { return _backgroundSystemController->TryGoNewBackgroundFlow(); });
    Queue(token, [=, this] { return _soloBasicEventRule->TryShowSoloEvent(token); });
    Queue(token, [this] { return _competitionEventRule->TryShowEvent(); });
    Queue(token, [this] { return _competitionEventRule->TryShowResult(); });
    Queue(token, [this] { return _dailyRewardRule->TryShowDailyReward(); });
    Queue(token, [this] { return _specialConversionService->TryShowConversionPanelAfterComplete(); });
    _goLuckyCouponRule->MainScreenRefreshed();
    _starterPackRule->MainScreenRefreshed();
    Queue(token, [this] { return _starBoxRule->TryCompleteIteration(); });
    Queue(token, [this] { return _serverCompensationRule->RetrieveNotifications(); });
    Queue(token, [this] { return _storyUnlockRule->StartFlow(); });
    _storeOpenRule->TryForceShowShop(token);
    Queue(token, [this] { return TryShowComebackReward(); });
    Queue(token, [this] { return _notificationSuggestion->TryShowNotificationPopup(); });
    Queue(token, [this] { return _megaBoosterPopupRule->TryStartTotemActivationFlow(); });
    Queue(token, [this] { return _storySpecialPopupRule->TryShowPopupAfterEnding(); });
    Queue(token, [this] { return _storySpecialPopupRule->TryAutoRaiseAtEventEnding(); });
    Queue(token, [this] { return _storySpecialPopupRule->TryAutoRaiseAtEventStart(); });
    Queue({}, [this] { return UnlockScreen(); });
    TryShowHealthRestorePopupAfterLevel({});
    Queue(token, [this] { return RefreshBubbleAds(); });
}

void MainScreenHooksListenerRule::Queue(const CancellationToken& token, std::function<Task<>()> step) {
    _soloThread->ScheduleSolo([self = Ref(this), step = std::move(step)](CancellationToken) { return step(); }, token);
}

Task<> MainScreenHooksListenerRule::LockOrCatchUp(bool blockWholeScreen, CancellationToken token) {
    if (!blockWholeScreen)
        SetInteractable(false);
    if (!token.IsCancelled())
        return {};

    // The player did not wait for the rewards, so every counter jumps to where their flights would have left it.
    SetInteractable(true);
    _mahjongRewardRule->ForceMegaBoosterButtonUpdate();
    if (auto statusBar = _viewModel->GetView<Components::IStatusBarWidgetView>()) {
        statusBar->CoinView()->UpdateCounter(_coinProgress->GetCoins());
        statusBar->EnergyView()->UpdateCounter(_energyProgress->GetEnergy());
    }
    _competitionEventRule->UpdateButtonProgressBarAfterSkip();
    _soloBasicEventRule->UpdateProgressAfterSkip();
    _starBoxRule->UpdateProgressBar(token, false, false);
    return {};
}

Task<> MainScreenHooksListenerRule::TryShowComebackReward() {
    const int level = _mahjongProgressManager->GetProgressObject(SequenceBranch::Main)->LevelID();
    if (level < _ftueConfigService->ShowComebackRewardAfterLevel())
        co_return;
    const auto controller = _comebackRewardFactory->Create();
    co_await controller->Setup();
}

Task<> MainScreenHooksListenerRule::UnlockScreen() {
    SetInteractable(true);
    return {};
}

void MainScreenHooksListenerRule::TryShowHealthRestorePopupAfterLevel(const CancellationToken& token) {
    if (_mahjongModel->SessionResults.empty())
        return;
    const SessionResultType result = _mahjongModel->SessionResults.back()->ResultType;
    const bool costAHeart = result == SessionResultType::Failed || result == SessionResultType::Exit;
    if (_healthProgress->GetHealthStatus(true).Hearts < 1 && costAHeart)
        Queue(token, [this] { return ShowHealthRestorePopup(); });
}

Task<> MainScreenHooksListenerRule::ShowHealthRestorePopup() {
    PopupResponse response;
    do {
        response = co_await Core::OfferHealthStore(_viewService, _ftueConfigService->HealthRefillRewardCost());
        if (response == PopupResponse::ShopAwait)
            co_await _storeOpenRule->ShowStore({}, "MainScreen", Services::AnalyticsOpenType::SelfOpened);
    } while (response == PopupResponse::ShopAwait || response == PopupResponse::AdsAwait);
}

Task<> MainScreenHooksListenerRule::RefreshBubbleAds() {
    // The bubbles go on without holding the gate.
    _bubbleAdsRule->MainScreenRefreshed();
    return {};
}

}
