/*
 * Plays the rewards of won levels on the main screen. ShowReward adds up the wins, then awaits its
 * stages in turn: coins and energy into the status bar, the solo event's resources, a group of
 * flights that run together, and at last the puzzle piece. The balances are not changed here: the
 * counters are set back by what was earned and climb to the balance as icons land. Flight views
 * are held by a FlightScope, which disposes them with their subscriptions when a stage ends.
 */
#include "game/features/mahjong/reward_rule.h"
#include "core/services/camera_service.h"
#include "core/views/view_service.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_controller.h"
#include "game/features/background_system/background_debug_service.h"
#include "game/features/background_system/background_service.h"
#include "game/features/background_system/background_view.h"
#include "game/features/progress_system/player_progress.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "runtime/loop.h"

#include "core/services/energy_service.h"
#include "core/views/view_model.h"
#include "game/components/rewards/reward_animation.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/star_box/star_box_rule.h"
#include "game/screens/components/go_mega_booster_button/go_mega_booster_button_view.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/session.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features {

using namespace ::Mahjong::API;
using Components::RewardAnimation;
using Core::SoundSystem::UISoundType;
using Screens::Components::IGoMegaBoosterButtonView;
using Screens::Components::IStatusBarWidgetView;

namespace {

/// Disposes a flight view, and the subscriptions to it, however its step ends.
class FlightScope : public DisposableGroup {
public:
    explicit FlightScope(const Handle<IMahjongCompleteRewardView>& view) { Add(view.Lock()); }
    // A copy would dispose the same view when it went out of scope, in the middle of the flight.
    FlightScope(const FlightScope&) = delete;
    ~FlightScope() { Dispose(); }
};

struct Winnings {
    int Coins = 0;
    int Energy = 0;
};

/// None without a win. A lost session has its reward worked out too, but was never paid it.
std::optional<Winnings> AddUpWins(const std::vector<Ref<SessionResult>>& results) {
    using namespace MahjongConst::Rewards;
    // Stays empty until the first win, so a win worth nothing still differs from no win: for it
    // ShowReward goes on to the event and puzzle stages.
    std::optional<Winnings> total;
    for (const Ref<SessionResult>& result : results) {
        if (result->ResultType != SessionResultType::Success)
            continue;
        total = total.value_or(Winnings());
        // A win with 50 in MONEY and 50 in MONEY_ADS, followed by a win of 30, comes to 130 coins.
        const int coins = Saturating::Add(result->GetEntity(MONEY), result->GetEntity(MONEY_ADS));
        total->Coins = Saturating::Add(total->Coins, coins);
        total->Energy = Saturating::Add(total->Energy, result->GetEntity(ENERGY));
    }
    return total;
}

}

MahjongRewardRule::MahjongRewardRule() {
    _backgroundDebugService->OnAddPuzzleWithAnimation.Subscribe(this, &MahjongRewardRule::DebugPuzzle);
}

Task<> MahjongRewardRule::ShowReward(CancellationToken token) {
    const std::optional<Winnings> winnings = AddUpWins(_mahjongModel->SessionResults);
    if (!winnings || !_viewModel->GetView<IStatusBarWidgetView>())
        co_return;
    // The streak and the puzzle count are read before the first wait, so nothing that happens
    // during the flights changes what the later stages show.
    const auto streak =
        _megaBoosterService->GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType::Totem);
    const bool streakActivate = streak && streak->IsStreak();
    const int puzzleCount = _backgroundService->GetCalculatePuzzleCount();

    // A cancellation in this stage is swallowed and the token checked right after, so a cancelled
    // run ends quietly here without starting the next stages.
    co_await SuppressCancellation(PlayMainResourcesAnimation(winnings->Coins, winnings->Energy, token));
    if (token.IsCancelled())
        co_return;
    co_await _soloBasicEventRule->TryAnimateResources(token);
    co_await PlayAnimationsThirdGroup(streakActivate, token);
    // Takes no token: once begun, the piece flies to its end and is claimed even if the run is
    // cancelled meanwhile.
    co_await PlayPuzzleAnimation(puzzleCount);
}

Task<> MahjongRewardRule::PlayMainResourcesAnimation(int coinCount, int energyCount, CancellationToken token) {
    using enum StatusBarResourceType;
    const Handle<IStatusBarWidgetView> statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar)
        co_return;
    const Handle<IMahjongCompleteRewardView> view = co_await _shopViewFactory->MakeMahjongCompleteReward();
    FlightScope flight(view);

    // The lambda may capture by reference, as it is used up within this coroutine. The handlers it
    // subscribes run later, when its parameters are gone, so they copy the amounts and the type.
    const auto follow = [&](StatusBarResourceType type, int earned, int icons, Event<>& onHit, Event<>& onCompleted) {
        RewindCounter(earned, type);
        flight.Add(onHit.Subscribe(this, [=, this] { OnResourceTargetHit(earned, icons, type); }));
        flight.Add(onCompleted.Subscribe(this, [=, this] { OnResourcesFlightCompleted(type); }));
    };
    const bool energyEnabled = _energyService->IsEnabled();
    follow(Coins, coinCount, RewardAnimation::GetCoinsFlightCounter(coinCount), view->OnCoinHit,
           view->OnCoinAnimationCompleted);
    if (energyEnabled) {
        follow(Energy, energyCount, RewardAnimation::GetEnergyFlightCounter(energyCount), view->OnEnergyHit,
               view->OnEnergyAnimationCompleted);
    }

    // Reset before the flight, so that the first icon of each kind sounds once more for this
    // reward.
    _isCoinsHitEffectPlayed = _isEnergyHitEffectPlayed = false;
    _soundService->PlaySound(UISoundType::ItemSpawn);
    co_await view->ShowEffect(coinCount, energyCount, statusBar->CoinView()->Icon(), statusBar->EnergyView()->Icon(),
                              energyEnabled, token);
}

// A status bar that was made or refreshed after the win shows the reward already, and would count it twice.
void MahjongRewardRule::RewindCounter(int earned, StatusBarResourceType type) {
    // With a balance of 150 after winning 50, the counter starts again from 100. The lower bound
    // of 0 matters when the balance has since dropped below what was earned.
    if (earned > 0)
        CounterOf(type)->UpdateCounter(std::max(0, BalanceOf(type) - earned));
}

void MahjongRewardRule::OnResourceTargetHit(int earned, int iconCount, StatusBarResourceType type) {
    constexpr float CoinHitDelay = 0.1f;
    const Handle<IResourceTarget> counter = CounterOf(type);
    if (!counter)
        return;
    if (type == StatusBarResourceType::Coins) {
        // The exchange returns the old flag while setting it, so just the first coin to land plays
        // the sound.
        if (!std::exchange(_isCoinsHitEffectPlayed, true))
            _soundService->PlaySound(UISoundType::CoinHit, CoinHitDelay);
    } else if (!std::exchange(_isEnergyHitEffectPlayed, true)) {
        _soundService->PlaySound(UISoundType::EnergyHit);
    }
    counter->ImpactEffect();
    // The slowest icon may land a frame after its flight was called complete.
    const int portion = iconCount == 0 ? 0 : earned / iconCount;
    counter->UpdateCounter(std::min(Saturating::Add(counter->GetCounter(), portion), BalanceOf(type)));
}

// Sets the counter to the real balance, which makes up for the rounding of the portions and for
// icons whose hit was not counted.
void MahjongRewardRule::OnResourcesFlightCompleted(StatusBarResourceType type) {
    if (const Handle<IResourceTarget> counter = CounterOf(type))
        counter->UpdateCounter(BalanceOf(type));
}

Task<> MahjongRewardRule::PlayAnimationsThirdGroup(bool streakActivate, CancellationToken token) {
    const Handle<IMahjongCompleteRewardView> view = co_await _shopViewFactory->MakeMahjongCompleteReward();
    FlightScope flight(view);
    flight.Add(view->OnMegaBoosterAnimationCompleted.Subscribe(this, &MahjongRewardRule::OnMegaBoosterFlightCompleted));

    std::vector<Task<>> steps{_starBoxRule->StartFlow(token), _competitionEventRewardRule->TryAnimateResources(token)};
    const Handle<IGoMegaBoosterButtonView> button = _viewModel->GetView<IGoMegaBoosterButtonView>();
    // The flight needs the button as its target, so it joins the group when the feature is on and
    // the button is on the screen.
    if (_megaBoosterService->IsFeatureEnabled() && button)
        steps.push_back(view->ShowMegaBoosterStreakFlight(NodeOf(button), streakActivate, token));
    // The stage lasts as long as its slowest step, and the event below is raised after all of them
    // are through.
    co_await WhenAll(steps);
    OnEventsAnimationPlayed.Invoke();
}

void MahjongRewardRule::OnMegaBoosterFlightCompleted() {
    // Looked up anew, since the button may have gone during the flight. The update is announced
    // with or without it.
    if (const Handle<IGoMegaBoosterButtonView> button = _viewModel->GetView<IGoMegaBoosterButtonView>())
        button->DoPunchScale();
    OnMegaBoosterButtonUpdated.Invoke();
}

Task<> MahjongRewardRule::PlayPuzzleAnimation(int puzzleCount) {
    using BackgroundSystem::BackgroundSignals::PuzzleClaimed;
    if (puzzleCount < 1)
        co_return;
    const Handle<BackgroundSystem::IBackgroundSystemView> background = _backgroundController->GetBackgroundView();
    const int slot = _backgroundProgress->GetPuzzleIndex();
    if (!background || slot < 1)
        co_return;
    // Slots count from 1 and the maximum is included: with 9 pieces, slot 9 still gets its flight,
    // while slot 10 is claimed without one.
    if (slot > _backgroundService->GetMaximumPuzzlesCount() || !background->HasPuzzleSlot(slot)) {
        // A piece that was won while the finished picture was still up, or while the next one was coming in (the
        // console's puzzle button can be pressed then), has no slot to fly to.
        _signalBus->Fire<PuzzleClaimed>();
        co_return;
    }

    _viewService->Show<Popups::IScreenFadePopup>(
        Make<Popups::ScreenFadePopupInput>(0.35f, 0.27f, 0, true, Ease::OutQuint));
    // The fade is taken down by a timer that runs beside the flight, so neither waits for the
    // other.
    Tweens::DelayedCall(this, 0.5f, {this, [this] { _viewService->HideView<Popups::IScreenFadePopup>(); }});
    const Handle<IMahjongCompleteRewardView> view = co_await _shopViewFactory->MakeMahjongCompleteReward();
    FlightScope flight(view);

    co_await view->ShowPuzzleFlight(puzzleCount, background->PuzzleFlyStartPoint(),
                                    background->GetCurrentPuzzlePosition(slot), _cameraService->ProjectCamera());
    // Claimed once the piece has landed and before it is revealed, so the claim does not depend on
    // the background still being there. The view may have gone during the flight, hence the second
    // check.
    _signalBus->Fire<PuzzleClaimed>();
    if (background)
        co_await background->ShowPuzzlePiece(slot);
}

Task<> MahjongRewardRule::DebugPuzzle() {
    const int index = _backgroundService->GetBackgroundIndex();
    const bool hasSlot = _backgroundProgress->GetPuzzleIndex() <= _backgroundService->GetMaximumPuzzlesCount();
    const bool isLast = index == Count(_backgroundConfigService->Backgrounds()) - 1;
    // There is nothing to play on a background that is marked as coming soon, or on the last one
    // when its slots are used up, as no other follows.
    if (_backgroundConfigService->Backgrounds().at(index).IsComingSoon || (isLast && !hasSlot))
        co_return;
    // A full picture gets no flight and goes straight on to the pause and the attempt to change
    // the background.
    if (hasSlot)
        co_await PlayPuzzleAnimation(1);
    co_await Delay(1);
    co_await _backgroundController->TryGoNewBackgroundFlow();
}

// Finds the status bar afresh at each call, so a bar that was replaced during a flight is still
// served. Null means that there is no bar now. A type other than Coins gets the energy counter, as
// in BalanceOf.
Handle<IResourceTarget> MahjongRewardRule::CounterOf(StatusBarResourceType type) const {
    const Handle<IStatusBarWidgetView> statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar)
        return nullptr;
    if (type == StatusBarResourceType::Coins)
        return statusBar->CoinView();
    return statusBar->EnergyView();
}

int MahjongRewardRule::BalanceOf(StatusBarResourceType type) const {
    return type == StatusBarResourceType::Coins ? _coinProgress->GetCoins() : _energyProgress->GetEnergy();
}

}
