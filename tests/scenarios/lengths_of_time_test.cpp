#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "game/features/events/solo/solo_event_config.h"
#include "game/features/events/solo/solo_event_service.h"
#include "game/features/shop/features/chain_offer/chain_offer_service.h"
#include "game/features/shop/shop_config.h"
#include "platform/platform_settings.h"
#include "runtime/game_clock.h"
#include "scenarios/main_screen_scenario.h"
#include "support/machine_zone.h"

namespace Pelagrin {

inline void PrintTo(const TimeSpan& span, std::ostream* out) {
    *out << span.ToString();
}
inline void PrintTo(const DateTime& date, std::ostream* out) {
    *out << date.ToString("o");
}

namespace Game {
namespace {

constexpr TimeSpan HeartTakes = TimeSpan::FromMinutes(30);

/// A player at level 60 on the driver's clock in the machine's zone, as in the window: lengths of time (hearts, bought
/// time, offers, events) run on UTC, and each countdown shows its end less the game's time.
class LengthsOfTime : public MainScreenScenario {
protected:
    void BootAt(DateTime now, std::vector<std::pair<std::string, std::string>> changes = {}) {
        changes.emplace_back(R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        changes.emplace_back(R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
        for (const auto& [from, to] : changes)
            Patch("remote/ftue_config.json", from, to);
        Start({.Overlay = OverlayFolder(), .Now = now, .MachineZone = true});
        AwaitState("GameState");
        AwaitOpenCurtain();
        SetLevelNumber(60);
        _driver->Restart();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(2);
    }
    /// Sets the device's clock ahead to that moment, and lets a frame run under it.
    void SetClock(DateTime utc) {
        Clock::Advance(utc - Clock::UtcNow());
        _driver->Wait(0);
    }
    static std::string Countdown(TimeSpan left) {
        return Core::Utilities::LocalizationUtility::GetNormalizedTimer(left,
                                                                        Resolve<Core::Services::ILocalization>().Get());
    }
    /// The label shows `left`, or what it showed a moment before: a label follows within a second.
    static void ExpectShows(std::string_view path, TimeSpan left, const std::function<std::string(TimeSpan)>& shown) {
        const std::string text = TextOf(path);
        EXPECT_TRUE(text == shown(left) || text == shown(left + TimeSpan::FromSeconds(1)))
            << path << " shows " << text << " where " << shown(left) << " is left";
    }
    static std::string HeartsLabel() { return TextOf("Hearts/Label"); }
    /// Closes the popups that open by themselves, until `keep` shows.
    void CloseThePopupsUntil(std::string_view keep = {}) {
        for (int tries = 0; tries < 12; ++tries) {
            _driver->Wait(1.5);
            if (!keep.empty() && IsVisible(keep))
                return;
            const Json tree = Do("tree Close");
            const auto& nodes = tree.At("nodes").Items();
            const auto close = std::ranges::find_if(nodes, [](const Json& node) {
                const std::string& path = node.At("path").AsString();
                return node.At("tappable").AsBool() && path.starts_with("ViewRoot/Popups/") && path.ends_with("/Close");
            });
            if (close == nodes.end()) {
                if (keep.empty())
                    return;
                continue;
            }
            _driver->Tap(close->At("path").AsString());
        }
    }

    /// Set before the start, and left after the driver has gone.
    std::optional<MachineZoneScope> _zone;
};

/// The zone's changes of offset in 2027.
std::vector<DateTime> ChangesIn2027() {
    return MachineZoneScope::Changes(DateTime(2027, 1, 1, 0, 0, 0, DateTimeKind::Utc),
                                     DateTime(2028, 1, 1, 0, 0, 0, DateTimeKind::Utc));
}

class LengthsOfTimeInZones : public LengthsOfTime, public testing::WithParamInterface<std::string> {};

// The Captain's Pack gives 180 minutes of unlimited hearts: bought an hour before the zone changes its offset, to
// summer time or back, they last 180 minutes of UTC, the record holds them so, and the label counts them down.
TEST_P(LengthsOfTimeInZones, BoughtUnlimitedHeartsLastTheirLengthAcrossAChangeOfOffset) {
    _zone.emplace(GetParam());
    const std::vector<DateTime> changes = ChangesIn2027();
    ASSERT_EQ(changes.size(), 2u) << GetParam();
    BootAt(changes[0] - TimeSpan::FromHours(2));
    for (const DateTime change : changes) {
        SCOPED_TRACE("bought an hour before the change at " + change.ToString("o"));
        SetClock(change - TimeSpan::FromHours(1));
        Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
        Do("buy pack_big.1");
        Await("the unlimited hearts", [] { return Hearts()->GetHealthStatus(false).FreeTimeLeft > TimeSpan::Zero(); });
        const auto record = Hearts()->GetPersistent();
        ASSERT_TRUE(record.FreePeriod && record.FreePeriodStart);
        const DateTime end = record.FreePeriod->Data;
        EXPECT_EQ(TimeBetween(record.FreePeriodStart->Data, end), TimeSpan::FromMinutes(180));
        for (const double minutes : {60.0, 120.0, 140.0, 179.5}) {
            SCOPED_TRACE(Format("{0} minutes on", minutes));
            SetClock(record.FreePeriodStart->Data.ToUniversalTime() + TimeSpan::FromMinutes(minutes));
            const TimeSpan left = TimeBetween(GameClock::UtcNow(), end);
            EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, left);
            _driver->Wait(1.1);
            ExpectShows("Hearts/Label", TimeBetween(GameClock::UtcNow(), end), Countdown);
        }
        SetClock(end.ToUniversalTime() + TimeSpan::FromSeconds(1));
        _driver->Wait(1.1);
        EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, TimeSpan::Zero());
        EXPECT_EQ(HeartsLabel(), "Full");
        _driver->TakeErrors();
    }
}

// Three hearts spent 29 minutes before the zone changes its offset: one comes a minute after the change and one every
// 30 minutes of UTC after it, and the label counts down to each.
TEST_P(LengthsOfTimeInZones, AHeartComesEveryThirtyMinutesOfUtcAcrossAChangeOfOffset) {
    _zone.emplace(GetParam());
    const std::vector<DateTime> changes = ChangesIn2027();
    ASSERT_EQ(changes.size(), 2u) << GetParam();
    BootAt(changes[0] - TimeSpan::FromHours(2));
    for (const DateTime change : changes) {
        SCOPED_TRACE("spent before the change at " + change.ToString("o"));
        SetClock(change - TimeSpan::FromMinutes(29));
        Hearts()->MakeFull(Core::Data::HeartsRestoreType::Debug);
        const DateTime spent = GameClock::UtcNow();
        for (int heart = 0; heart < 3; ++heart)
            ASSERT_TRUE(Hearts()->UseHealth());
        for (const double minutes : {20.0, 29.5, 30.0, 31.0, 45.0, 60.5, 89.0, 91.0}) {
            SCOPED_TRACE(Format("{0} minutes after the spend", minutes));
            SetClock(spent + TimeSpan::FromMinutes(minutes));
            const TimeSpan since = GameClock::UtcNow() - spent;
            // A heart comes once its due time has passed, not as it is reached.
            const int come = static_cast<int>(std::min<std::int64_t>((since.Ticks() - 1) / HeartTakes.Ticks(), 3));
            const auto status = Hearts()->GetHealthStatus(false);
            EXPECT_EQ(status.Hearts, 2 + come);
            EXPECT_EQ(status.TimeToNextHeart, come < 3 ? HeartTakes * (come + 1) - since : TimeSpan::Zero());
            _driver->Wait(1.1);
            if (come < 3)
                ExpectShows("Hearts/Label", Hearts()->GetHealthStatus(false).TimeToNextHeart,
                            [](TimeSpan left) { return Format("{0}:{1:D2}", left.Minutes(), left.Seconds()); });
            else
                EXPECT_EQ(HeartsLabel(), "Full");
        }
    }
}

// The window's cases, on the real clock in Berlin: the Captain's Pack's hearts bought at midnight UTC on 28 March 2027,
// when summer time begins at 1:00 UTC, have an hour and a half left at 1:30; of three hearts spent at 0:31 UTC on the
// day it ends, the first comes at 1:01 and the next at 1:31. The clock runs on while the test reads it.
TEST_F(LengthsOfTime, OnTheRealClockBoughtTimeAndHeartsRunOnUtcAcrossSummerTime) {
    _zone.emplace("Europe/Berlin");
    const DateTime midnight(2027, 3, 28, 0, 0, 0, DateTimeKind::Utc);
    BootAt(midnight - TimeSpan::FromMinutes(10));
    const DateTime at = DateTime::UtcNow();
    Clock::UseReal();
    Clock::Advance(at - Clock::UtcNow());
    const auto expectNear = [](TimeSpan actual, TimeSpan expected) {
        EXPECT_LE((actual - expected).Duration(), TimeSpan::FromSeconds(1))
            << actual.ToString() << " where " << expected.ToString() << " was due";
    };

    SetClock(midnight);
    Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy;
    Do("buy pack_big.1");
    Await("the unlimited hearts", [] { return Hearts()->GetHealthStatus(false).FreeTimeLeft > TimeSpan::Zero(); });
    const DateTime end = Hearts()->GetPersistent().FreePeriod->Data;
    expectNear(TimeBetween(midnight, end), TimeSpan::FromMinutes(180));
    SetClock(midnight + TimeSpan::FromMinutes(90));
    expectNear(Hearts()->GetHealthStatus(false).FreeTimeLeft, TimeSpan::FromMinutes(90));
    _driver->Wait(1.1);
    EXPECT_THAT(HeartsLabel(), testing::AnyOf("01h 30m", "01h 29m"));

    // On the day summer time ends, also at 1:00 UTC.
    SetClock(DateTime(2027, 10, 31, 0, 31, 0, DateTimeKind::Utc));
    Hearts()->MakeFull(Core::Data::HeartsRestoreType::Debug);
    const DateTime autumn = GameClock::UtcNow();
    for (int heart = 0; heart < 3; ++heart)
        ASSERT_TRUE(Hearts()->UseHealth());
    for (const auto& [minutes, hearts] : {std::pair{24.5, 2}, {29.9, 2}, {30.2, 3}, {45.0, 3}, {60.2, 4}}) {
        SCOPED_TRACE(Format("{0} minutes after the spend", minutes));
        SetClock(autumn + TimeSpan::FromMinutes(minutes));
        const auto status = Hearts()->GetHealthStatus(false);
        EXPECT_EQ(status.Hearts, hearts);
        expectNear(status.TimeToNextHeart, HeartTakes * (hearts - 1) - (GameClock::UtcNow() - autumn));
    }
    _driver->TakeErrors();
}

// The solo event's widget and the chain offer's button, an hour before the zone changes its offset and after it, show
// the end less the game's time.
TEST_P(LengthsOfTimeInZones, TheEventsAndOffersCountDownOnUtcAcrossAChangeOfOffset) {
    _zone.emplace(GetParam());
    const std::vector<DateTime> changes = ChangesIn2027();
    ASSERT_EQ(changes.size(), 2u) << GetParam();
    BootAt(changes[0] - TimeSpan::FromHours(2));
    int shown = 0;
    for (const DateTime change : changes) {
        SetClock(change - TimeSpan::FromMinutes(70));
        CloseThePopupsUntil();
        for (const double minutes : {-59.0, -1.0, 1.0, 70.0}) {
            SCOPED_TRACE(Format("{0} minutes from the change at {1}", minutes, change.ToString("o")));
            SetClock(change + TimeSpan::FromMinutes(minutes));
            _driver->Wait(1.1);
            const DateTime now = GameClock::UtcNow();
            const auto solo = Resolve<Features::Events::ISoloBasicEventConfigService>()->GetAvailableEvent();
            if (solo.Available && IsVisible("SoloEventWidget/Timer/Label")) {
                ExpectShows("SoloEventWidget/Timer/Label", TimeBetween(now, solo.EndDate), Countdown);
                ++shown;
            }
            const std::optional<DateTime> offerEnds = Resolve<Features::Shop::IChainOfferService>()->TimeExpire();
            if (offerEnds && IsVisible("ChainOfferButton/Timer/Label")) {
                ExpectShows("ChainOfferButton/Timer/Label", TimeBetween(now, *offerEnds), Countdown);
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 0) << "no countdown showed";
    _driver->TakeErrors();
}

std::string ZoneOfTest(const testing::TestParamInfo<std::string>& zone) {
    return NameOfZone(zone.param);
}

INSTANTIATE_TEST_SUITE_P(Zones, LengthsOfTimeInZones, testing::ValuesIn(ZonesThatChange()), ZoneOfTest);

// A player who leaves the game for an hour and comes back finds every countdown an hour on, and the lucky coupon,
// whose discount ran out meanwhile, gone.
TEST_F(LengthsOfTime, ACountdownReadsTheGamesTimeWhenThePlayerComesBack) {
    _zone.emplace("UTC");
    BootAt(DateTime(2027, 1, 5, 12, 0, 0, DateTimeKind::Utc));
    // The popups that a start at this level opens, the lucky coupon's last.
    CloseThePopupsUntil("LuckyCoupon/Claim");
    AwaitVisible("LuckyCoupon/Claim");
    _driver->Wait(0.6);
    TapAndWait("LuckyCoupon/Claim");
    AwaitVisible("ShopScreen/Close");
    _driver->Wait(0.6);
    TapAndWait("ShopScreen/Close");
    // The starter pack's popup comes next.
    CloseThePopupsUntil("LuckyCouponButton/Timer/Label");
    AwaitVisible("LuckyCouponButton/Timer/Label");

    const auto shop = [] { return Resolve<Features::Shop::IShopConfig>(); };
    const auto chainOfferEnds = [] { return *Resolve<Features::Shop::IChainOfferService>()->TimeExpire(); };
    const auto solo = [] { return Resolve<Features::Events::ISoloBasicEventConfigService>()->GetAvailableEvent(); };
    const auto expectCountdowns = [&] {
        const DateTime now = GameClock::UtcNow();
        ExpectShows("ChainOfferButton/Timer/Label", TimeBetween(now, chainOfferEnds()), Countdown);
        ExpectShows("StarterPackButton/Timer/Label", shop()->GetStarterPackLeftTimer(), Countdown);
        ExpectShows("SoloEventWidget/Timer/Label", TimeBetween(now, solo().EndDate), Countdown);
    };
    expectCountdowns();
    EXPECT_THAT(TextOf("LuckyCouponButton/Timer/Label"), testing::HasSubstr("59m"));

    Do("focus 0");
    Do("clock 3600");
    Do("focus 1");
    _driver->Wait(2);
    expectCountdowns();
    // The discount has ended.
    Await("the lucky coupon's button to go", [] { return !IsVisible("LuckyCouponButton"); });
    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IGoLuckyCouponButtonView"));
    _driver->TakeErrors();
}

}
}
}
