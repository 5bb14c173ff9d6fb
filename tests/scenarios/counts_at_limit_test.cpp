// Every count that the game reads from the save and counts on stops at the end of a count, as the sums do: one that
// a damaged or doctored save holds at its limit stays there, rather than overflowing, which stops the sanitizers'
// build and turns negative in the release build.
#include "game/data/data_utility.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/purchase_result.h"
#include "game/features/shop/shop_config.h"
#include "game/features/star_box/star_box.h"
#include "puzzle/api/progress.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"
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
        /// Puts the count at its limit: in the save before the start for one that the start reads, else in play.
        std::function<void()> AtLimit;
        /// What the game does that counts it on; the start alone, where there is none.
        std::function<void()> CountOn;
        std::function<int()> Read;
        /// What the count is after counting on: the limit, for all but a goal that loops and a stock.
        std::function<bool(int)> IsSound = [](int count) { return count == INT_MAX; };
        bool IsReadAtTheStart = false;
    };
    const auto saved = [](const char* key) { return [key] { return Preferences::GetInt(key); }; };
    const auto atLimit = [](const char* key) { return [key] { Preferences::SetInt(key, INT_MAX); }; };
    /// A record's saved JSON with one member at the limit.
    const auto recordAtLimit = [](const char* key, const char* member, Json value = Json(INT_MAX)) {
        return [key, member, value] {
            Json record = Preferences::HasKey(key) ? Json::Parse(Preferences::GetString(key)) : Json::Object();
            record.Set(member, value);
            Preferences::SetString(key, record.Dump());
        };
    };
    const std::string today = ToJsonText(GameClock::Now().Date());
    const std::vector<Count> counts{
        {.Name = "the starts",
         .AtLimit = atLimit("DebugSessionNumberKey"),
         .Read = saved("DebugSessionNumberKey"),
         .IsReadAtTheStart = true},
        {.Name = "the chain offer's step",
         .AtLimit =
             [&] {
                 recordAtLimit("ChainOffer", "LasSavedChain")();
                 atLimit("last_saved_chain_offer_id")();
             },
         .Read = saved("last_saved_chain_offer_id"),
         .IsReadAtTheStart = true},
        {.Name = "the energy offer's purchases of a deal",
         .AtLimit =
             [&] {
                 recordAtLimit("EnergyOffer", "UpdatedDay", Json::Parse(today))();
                 recordAtLimit("EnergyOffer", "DealsBuyCount", Json::Object({{"deal", INT_MAX}}))();
             },
         .CountOn = [] { Resolve<ProgressSystem::IEnergyOfferProgress>()->MarkDealAsBought("deal"); },
         .Read = [] { return Resolve<ProgressSystem::IEnergyOfferProgress>()->GetDealBoughtCount("deal"); },
         .IsReadAtTheStart = true},
        {.Name = "the ticket sale's purchases of a deal",
         .AtLimit = recordAtLimit("TicketSaleOffer", "DealsBuyCount", Json::Object({{"deal", INT_MAX}})),
         .CountOn = [] { Resolve<ProgressSystem::ITicketSaleOfferProgress>()->MarkDealAsBought("deal"); },
         .Read = [] { return Resolve<ProgressSystem::ITicketSaleOfferProgress>()->GetDealBoughtCount("deal"); },
         .IsReadAtTheStart = true},
        {.Name = "the star box's goal",
         .AtLimit = recordAtLimit("StarsBox", "IterationCount"),
         .CountOn = [] { Resolve<StarBox::IStarBoxDataService>()->MarkRewardGiven(); },
         .Read = [] { return Resolve<StarBox::IStarBoxDataService>()->Data().IterationCount; },
         .IsSound = [](int goal) { return goal >= 0; },
         .IsReadAtTheStart = true},
        {.Name = "the daily shop reward's claims, unlocked at a date a damaged save puts in year 1",
         .AtLimit =
             [&] {
                 atLimit("daily_reward_in_life-0")();
                 Data::DataUtility::Save(Core::Data::SerializableDateTime{DateTime(1, 1, 2)},
                                         "last_available_reward_time");
             },
         .CountOn = [] { Resolve<Shop::IDailyShopRewardAnalytics>()->TrackClaimedAnalytics({.index = 0}); },
         .Read = saved("daily_reward_in_life-0")},
        {.Name = "the money paid",
         .AtLimit = atLimit(Shop::ShopPlayerStorage::TotalPaycheckKey),
         .CountOn =
             [] {
                 Shop::ShopPlayerStorage::AddToTotalPaycheck(4.99);
                 Resolve<Shop::IShopConfig>()->SaveShop();
             },
         .Read = saved(Shop::ShopPlayerStorage::TotalPaycheckKey)},
        {.Name = "a level's starts, through a start and its win",
         .AtLimit = recordAtLimit("MahjongData", "LevelsProgress",
                                  Json::Object({{"59", Json::Object({{"Attempts", INT_MAX}})}})),
         .CountOn =
             [] {
                 Resolve<::Mahjong::API::IMahjongProgress>()->AddAttempt(59);
                 Resolve<::Mahjong::API::IMahjongProgress>()->RemoveAttempt(59);
             },
         .Read = [] { return Resolve<::Mahjong::API::IMahjongProgress>()->GetLevelProgress(59).Attempts; },
         .IsReadAtTheStart = true},
        {.Name = "a limited deal's stock, at the other end",
         .AtLimit = [] { Preferences::SetInt("stock_deal", INT_MIN); },
         .CountOn = [] { Resolve<Shop::IShopConfig>()->MarkCounterOfferAsBought("stock_deal"); },
         .Read = saved("stock_deal"),
         .IsSound = [](int stock) { return stock == 0; }},
    };
    for (const Count& count : counts)
        if (count.IsReadAtTheStart)
            count.AtLimit();
    _driver->Restart();
    AwaitState("GameState");
    AwaitUnlocked();
    for (const Count& count : counts) {
        if (!count.IsReadAtTheStart)
            count.AtLimit();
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

// The money paid is kept as a count, and the saved shop record as a number of any size: a start takes the record's
// as the nearest count, never less than nothing, and logs the damage.
TEST_F(CountsAtTheirLimit, TheMoneyPaidInTheShopRecordIsReadAsACount) {
    OpenMainScreen();
    const struct {
        const char* Saved;
        int Kept;
    } cases[] = {{"3e9", INT_MAX}, {"9223372036854775807", INT_MAX}, {"-4.99", 0}, {"1e300", INT_MAX}};
    for (const auto& [saved, kept] : cases) {
        SCOPED_TRACE(saved);
        Preferences::SetString("Shop", std::string(R"({"TotalPaycheck":)") + saved + "}");
        _driver->Restart();
        AwaitState("GameState");
        _driver->Wait(10);
        EXPECT_EQ(Preferences::GetInt(Shop::ShopPlayerStorage::TotalPaycheckKey), kept);
        EXPECT_EQ(Resolve<ProgressSystem::IShopProgress>()->Model()->TotalPaycheck, kept);
        EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("the money paid is")));
    }
}

}
}
