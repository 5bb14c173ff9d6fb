// Every count that the game reads from the save and counts on stops at the end of a count, as the sums do: one that
// a damaged or doctored save holds at its limit stays there, rather than overflowing, which stops the sanitizers'
// build and turns negative in the release build.
#include "game/features/events/competition_event_hooks.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/purchase_result.h"
#include "game/features/star_box/star_box.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

#include <climits>

namespace Pelagrin::Game {
namespace {

using namespace Features;

class CountsAtTheirLimit : public MainScreenScenario {};

TEST_F(CountsAtTheirLimit, StayThereWhenTheGameCountsOn) {
    // A window of the chain offer, which the main screen sets up from its saved step.
    Overlay("remote/event_calendar_data.json", R"({"EventList": [
        {"EventType": 2, "EventId": "chain_a", "StartDateTime": {"Data": "2026-03-01T00:00:00"},
         "EndDateTime": {"Data": "2036-01-01T00:00:00"}}], "EventSoloList": [], "EventCompetitionData": []})");
    Patch("remote/ftue_config.json", R"("ShowChainOfferAfterLevel": 40)", R"("ShowChainOfferAfterLevel": 0)");
    OpenMainScreen();

    struct Count {
        const char* Name;
        /// Puts the count at its limit in the save.
        std::function<void()> AtLimit;
        /// What the game does that counts it on; the start alone, where there is none.
        std::function<void()> CountOn;
        std::function<int()> Read;
        /// What the count is after counting on: the limit, for all but a goal that loops.
        std::function<bool(int)> IsSound = [](int count) { return count == INT_MAX; };
    };
    const auto saved = [](const char* key) { return [key] { return Preferences::GetInt(key); }; };
    const auto atLimit = [](const char* key) { return [key] { Preferences::SetInt(key, INT_MAX); }; };
    const std::vector<Count> counts{
        {"the starts", atLimit("DebugSessionNumberKey"), nullptr, saved("DebugSessionNumberKey")},
        {"the chain offer's step", atLimit("last_saved_chain_offer_id"), nullptr, saved("last_saved_chain_offer_id")},
        {"the energy offer's purchases of a deal",
         [] { Preferences::SetString("EnergyOffer", R"({"DealsBuyCount": {"deal": 2147483647}})"); },
         [] { Resolve<ProgressSystem::IEnergyOfferProgress>()->MarkDealAsBought("deal"); },
         [] { return Resolve<ProgressSystem::IEnergyOfferProgress>()->GetDealBoughtCount("deal"); }},
        {"the ticket sale's purchases of a deal",
         [] { Preferences::SetString("TicketSaleOffer", R"({"DealsBuyCount": {"deal": 2147483647}})"); },
         [] { Resolve<ProgressSystem::ITicketSaleOfferProgress>()->MarkDealAsBought("deal"); },
         [] { return Resolve<ProgressSystem::ITicketSaleOfferProgress>()->GetDealBoughtCount("deal"); }},
        {"the star box's goal", [] { Preferences::SetString("StarsBox", R"({"IterationCount": 2147483647})"); },
         [] { Resolve<StarBox::IStarBoxDataService>()->MarkRewardGiven(); },
         [] { return Resolve<StarBox::IStarBoxDataService>()->Data().IterationCount; },
         [](int goal) { return goal >= 0; }},
        {"the daily shop reward's claims", atLimit("daily_reward_in_life-0"),
         [] { Resolve<Shop::IDailyShopRewardAnalytics>()->TrackClaimedAnalytics({.index = 0}); },
         saved("daily_reward_in_life-0")},
        {"the money paid", atLimit(Shop::ShopPlayerStorage::TotalPaycheckKey),
         [] { Shop::ShopPlayerStorage::AddToTotalPaycheck(4.99); }, saved(Shop::ShopPlayerStorage::TotalPaycheckKey)},
        {"the competition's points",
         [] {
             const auto competition = Resolve<ProgressSystem::ICompetitionEventProgress>();
             const auto leaderboard = competition->GetLeaderboardData();
             leaderboard->PointsCount = INT_MAX;
             competition->SetLeaderboardData(leaderboard);
         },
         [] { Resolve<Events::CompetitionEventScoreRule>()->ImplementScore(5); },
         [] { return Resolve<ProgressSystem::ICompetitionEventProgress>()->GetLeaderboardData()->PointsCount; }},
    };
    for (const Count& count : counts)
        count.AtLimit();
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    for (const Count& count : counts) {
        if (count.CountOn)
            count.CountOn();
        EXPECT_PRED1(count.IsSound, count.Read()) << count.Name;
    }
    _driver->Wait(1);
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    for (const Count& count : counts)
        EXPECT_PRED1(count.IsSound, count.Read()) << count.Name << ", after a restart";
    EXPECT_EQ(DescribeGame().State, "GameState");
}

}
}
