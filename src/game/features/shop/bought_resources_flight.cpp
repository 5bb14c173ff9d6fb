/*
 * Plays the flight of bought resources from the shop to the places on screen that show them, then
 * destroys its own node. Both `Setup` overloads end in `Run`, which starts one journey per reward,
 * a moment apart, waits for all of them and fades the background out. The journeys only show what
 * the progress services already hold: they grant nothing, and the final counts of coins, tickets
 * and energy are read from those services. Views are looked up when they are needed, and a journey
 * whose target view is absent flies nothing.
 */
#include "game/features/shop/bought_resources_flight.h"

#include "engine/render/camera.h"
#include "game/components/rewards/reward_animation.h"
#include "game/components/rewards/rising_count.h"
#include "game/features/mahjong/coin_widget.h"
#include "game/features/shop/deal_view_data.h"
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/random.h"
#include "runtime/saturating.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

using namespace Core::ResourceSystem;
using Core::SoundSystem::UISoundType;
using ::Mahjong::API::BoosterType;
using Screens::Components::IStatusBarWidgetView;

REGISTER_TYPE(BoughtResourcesFlight);

namespace {

/// What a deal that is sold inside a puzzle may hold.
bool IsSoldInPuzzle(ResourceType type) {
    using enum ResourceType;
    // `Run` throws for a deal in the puzzle that holds any other type, such as energy. Rewards
    // given as a list are not held to this.
    return Contains(std::array{Coins, Bombs, Boomerangs, Gloves, Shuffle, FreeLives, Tickets, Avatar, NoAds}, type);
}

}

// The deal's rewards go on with their amounts unfiltered, and `Source::Deal` makes `Run` check
// their types when the deal is sold in the puzzle.
Task<> BoughtResourcesFlight::Setup(Ref<DealViewData> dealViewData, int discountCoins, bool fromMahjong) {
    std::vector<ResourceCase> rewards;
    for (const Core::Data::RewardViewData& reward : dealViewData->Rewards)
        rewards.push_back({reward.Id, reward.Amount});
    return Run(std::move(rewards), Source::Deal, discountCoins, fromMahjong);
}

Task<> BoughtResourcesFlight::Setup(std::vector<ResourceCase> rewards, int discountCoins, bool fromMahjong) {
    // An entry with a count of zero or less would otherwise still fly its icon, since most
    // journeys don't look at the amount.
    std::erase_if(rewards, [](const ResourceCase& reward) { return reward.Count < 1; });
    return Run(std::move(rewards), Source::List, discountCoins, fromMahjong);
}

Task<> BoughtResourcesFlight::Run(std::vector<ResourceCase> rewards, Source source, int discountCoins,
                                  bool fromMahjong) {
    // Also after a failure, or the puzzle would stay dimmed.
    const Finally close([this] { GetNode().Destroy(); });
    // Only the puzzle is dimmed; the fade-out at the end runs in both cases.
    if (fromMahjong)
        FadeInScreen();

    std::vector<Task<>> journeys;
    for (const ResourceCase& reward : rewards) {
        if (fromMahjong && source == Source::Deal && !IsSoldInPuzzle(reward.ResourceType))
            throw std::out_of_range(Format("A deal in the puzzle cannot hold {0}.", reward.ResourceType));
        // A `discountCoins` other than zero replaces the reward's own count: with 500 there and a
        // count of 100, the coins rise to 500. Only the coin journey uses the amount.
        journeys.push_back(
            Journey(reward.ResourceType, discountCoins != 0 ? discountCoins : reward.Count, fromMahjong));
        // Staggers the starts: in the puzzle three rewards set off at about 0, 0.06 and 0.12
        // seconds.
        co_await Delay(fromMahjong ? 0.06f : 0.045f, DestroyToken());
    }
    co_await WhenAll(journeys);
    co_await FadeOutScreen();
}

void BoughtResourcesFlight::FadeInScreen() {
    Tweens::Fade(_background, 0.7f, 0.3f);
}

Task<> BoughtResourcesFlight::FadeOutScreen() {
    // A fade-in still running would go on driving the same alpha against this fade.
    Tweens::KillAll(_background);
    co_await Tweens::Fade(_background, 0, 0.2f);
}

// Boosters are tried first, then the other types in turn. A type with no flight of its own gets an
// empty task, as free lives do in the puzzle, so `Run` has nothing to wait for there.
Task<> BoughtResourcesFlight::Journey(ResourceType type, int coinAmount, bool fromMahjong) {
    if (const std::optional<BoosterRoute> route = RouteOf(type))
        return fromMahjong ? BoostersMahjong(*route) : BoostersJourney(*route);
    if (type == ResourceType::Coins)
        return CoinsJourney(coinAmount, fromMahjong);
    if (type == ResourceType::FreeLives && !fromMahjong)
        return EndlessLivesJourney();
    // Energy has no flight: its counter is refreshed at once.
    if (type == ResourceType::Energy)
        ShowEnergy();
    return type == ResourceType::Tickets ? TicketsFlight() : Task<>();
}

// Ties a booster to its icon, its start and the point under the screen that it flies to when the
// puzzle shows no place for it. None for a type that is not a booster.
std::optional<BoughtResourcesFlight::BoosterRoute> BoughtResourcesFlight::RouteOf(ResourceType type) const {
    switch (type) {
    case ResourceType::Gloves:
        return BoosterRoute{BoosterType::Glove, Visual::Gloves, _gloveStart, _gloveUnderScreen};
    case ResourceType::Boomerangs:
        return BoosterRoute{BoosterType::Boomerang, Visual::Boomerangs, _boomerangStart, _boomerangUnderScreen};
    case ResourceType::Shuffle:
        return BoosterRoute{BoosterType::Shuffle, Visual::Shuffle, _propellerStart, _propellerUnderScreen};
    case ResourceType::Bombs:
        return BoosterRoute{BoosterType::Bomb, Visual::Bombs, _bombStart, _bombUnderScreen};
    default:
        return std::nullopt;
    }
}

Task<> BoughtResourcesFlight::CoinsJourney(int rewardAmount, bool isMahjong) {
    const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    const auto widget = _viewModel->GetView<ISimpleCoinWidgetView>();
    // The status bar is needed in the puzzle too, as `AddCoinCount` keeps the running count on it.
    if (!statusBar || (isMahjong && !widget))
        co_return;
    const Vec3 target = (isMahjong ? widget->GetIconObject() : statusBar->CoinView()->Icon())->Position();
    const int icons = Components::RewardAnimation::GetCoinsFlightCounter(rewardAmount);
    // A negative amount is bad data: it flies nothing, rather than dividing by no icons.
    if (icons == 0)
        co_return;

    SetupCoinText(rewardAmount, icons);
    _soundService->PlaySound(UISoundType::ItemSpawn);
    _soundService->PlaySound(UISoundType::CoinHit, 0.7f);

    for (int i = 0; i < icons; ++i) {
        // Each offset is added to the place of the coin before, so the start wanders from coin to
        // coin instead of scattering around one point.
        _startPosCoins->SetAnchoredPosition(_startPosCoins->AnchoredPosition() + Components::DrawSwarmOffset());
        // The whole division drops the remainder: 100 coins on 8 icons add 12 at each hit, 96 in
        // all.
        _resourceFlyController->Fly(Visual::Coins, _startPosCoins->Position(), target,
                                    {this, [=, this] { AddCoinCount(rewardAmount / icons, isMahjong); }});
    }
    // The extra time lets the last hits land before the true count is set; a later hit would add
    // its portion on top of it.
    co_await WaitForFlight(Visual::Coins, 0.2f);
    TryAddCalibratedCoins(isMahjong);
}

void BoughtResourcesFlight::SetupCoinText(int coinCount, int flightCoinsCounter) {
    const auto look = _resourceFlyController->GetConfig(Visual::Coins);
    const float full = Components::FlightTime(*look);
    // The shortest delay of the flight is shared out among the icons, so more icons make each
    // growth step shorter.
    const float grow = look->DelayTime.MinValue / static_cast<float>(std::max(flightCoinsCounter, 1));
    Components::RiseCount(_coinsCountTMP, coinCount, {.Full = full, .FadeIn = full / 4, .Grow = grow});
}

// Replaces the sum of the rounded portions with the count that the progress holds.
void BoughtResourcesFlight::TryAddCalibratedCoins(bool isMahjong) {
    ShowCoins(_coinProgress->GetCoins(), isMahjong);
}

// Runs at each coin's landing. The views are asked for again, since the screen may have changed
// during the flight.
void BoughtResourcesFlight::AddCoinCount(int portion, bool isMahjong) {
    const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar)
        return;
    const auto coinView = statusBar->CoinView();
    coinView->ImpactEffect();
    _effect->PlayEffect(Core::Effects::EffectName::UICoinHit, coinView->Icon());
    if (const auto widget = _viewModel->GetView<ISimpleCoinWidgetView>(); widget && isMahjong)
        widget->ImpactEffect();
    // Adds to the number shown, not to the progress, so the portions build up from hit to hit. The
    // sum stops at the limit of an int instead of overflowing.
    ShowCoins(Saturating::Add(coinView->GetCounter(), portion), isMahjong);
}

// The puzzle's widget and the status bar get the same number, which keeps them in step while
// `AddCoinCount` reads only the latter.
void BoughtResourcesFlight::ShowCoins(int count, bool isMahjong) {
    if (const auto widget = _viewModel->GetView<ISimpleCoinWidgetView>(); widget && isMahjong)
        widget->UpdateCoins(count);
    if (const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>())
        statusBar->CoinView()->UpdateCounter(count);
}

void BoughtResourcesFlight::ShowEnergy() {
    if (const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>())
        statusBar->EnergyView()->UpdateCounter(_energyProgress->GetEnergy());
}

// One icon flies to the button however many boosters were bought.
Task<> BoughtResourcesFlight::BoostersJourney(const BoosterRoute& route) {
    const auto button = _viewModel->GetView<Screens::Components::IGoMahjongButtonView>();
    if (!button)
        return {};
    _resourceFlyController->Fly(
        route.Icon, route.Start->Position(), button->SceneObject()->Position(),
        {this, [this, placeholder = button->ButtonPlaceholder] { MahjongButtonHitEffect(placeholder); }});
    return WaitForFlight(route.Icon);
}

void BoughtResourcesFlight::MahjongButtonHitEffect(Handle<Node> placeholder) {
    _vibrate->VibrateLight();
    if (!placeholder)
        return;
    // Boosters can land close together: the pulse under way ends here, so that two tweens don't
    // drive one scale.
    _mahjongButtonTweener.Kill();
    _mahjongButtonTweener = Tweens::Scale(placeholder, 1.1f, 0.1f).OnComplete(Callback<>::Unowned([placeholder] {
        placeholder->SetLocalScale(1);
    }));
}

Task<> BoughtResourcesFlight::BoostersMahjong(const BoosterRoute& route) {
    // With a place for the booster in the puzzle, the icon flies there and the place pulses on the
    // hit. Without one it leaves under the screen, and no hit follows.
    if (const Handle<Node> point = _mahjongUI->GetBoosterPoint(route.Type)) {
        _resourceFlyController->Fly(route.Icon, route.Start->Position(), {ScreenPointOf(*point), 0},
                                    {this, [this, type = route.Type] { _mahjongUI->PlayBoosterScale(type, {}); }});
    } else {
        _resourceFlyController->Fly(route.Icon, route.Start->Position(), route.UnderScreen->Position());
    }
    return WaitForFlight(route.Icon);
}

Task<> BoughtResourcesFlight::EndlessLivesJourney() {
    const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    const auto health = statusBar ? statusBar->HealthView() : nullptr;
    if (!health)
        co_return;
    _resourceFlyController->Fly(Visual::FreeLives, _hearthStart->Position(), health->HearthIcon()->Position());
    co_await WaitForFlight(Visual::FreeLives);
    // Checked a second time because the view may have gone while the heart was flying.
    if (health)
        health->ImpactEffect();
}

Task<> BoughtResourcesFlight::TicketsFlight() {
    // A fixed number for the show, whatever the amount bought.
    constexpr int TicketCount = 15;
    const bool inStory = _stateMachine->IsCurrentStateStory();
    const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    const auto button = _viewModel->GetView<Screens::Components::IGoStorySpecialButtonView>();

    // In the story the tickets fly to the status bar's icon, elsewhere to the button that leads to
    // the story special, so a different view is required in each case.
    if (inStory ? static_cast<bool>(statusBar) : static_cast<bool>(button)) {
        const Vec3 target = inStory ? statusBar->TicketsView()->Icon()->Position() : button->FlyTargetPosition();
        const Callback<> onHit(this, [=, this] {
            if (inStory)
                OnTicketHitStory();
            else if (button)
                button->ImpactEffect();
        });
        // An offset for one axis; drawn twice for each ticket, it spreads the starts over a square
        // around the start position.
        const auto draw = [this] { return Random::Shared().Range(-_ticketsSpawnOffset, _ticketsSpawnOffset); };
        for (int i = 0; i < TicketCount; ++i) {
            const Vec3 start = _ticketsStartPosition->LocalToWorld({draw(), draw(), 0});
            _resourceFlyController->Fly(Visual::BoughtTickets, start, target, onHit, DestroyToken());
        }
        co_await WaitForFlight(Visual::BoughtTickets);
    }
    // Outside the story no hit touches the counter, so it is set here, also when the button was
    // absent and nothing flew.
    if (!inStory && statusBar)
        statusBar->TicketsView()->UpdateCounter(_ticketsProgress->GetTickets());
}

void BoughtResourcesFlight::OnTicketHitStory() {
    const auto statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar)
        return;
    // The exchange lets only the first hit start the count, which runs straight to the full total;
    // the later ones just add their impact.
    if (!std::exchange(_firstTicketHit, true))
        statusBar->TicketsView()->AnimateCounterToValue(_ticketsProgress->GetTickets(), false);
    statusBar->TicketsView()->ImpactEffect();
}

// Waits by the clock, for the flight time that the visual's configuration gives, and not for the
// icons themselves. The destroy token ties the wait to this object's life.
Task<> BoughtResourcesFlight::WaitForFlight(Visual visual, float extraSeconds) {
    return Delay(Components::FlightTime(*_resourceFlyController->GetConfig(visual)) + extraSeconds, DestroyToken());
}

}
