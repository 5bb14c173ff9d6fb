/*
 * Checks the rules of the records that a player notices: hearts and unlimited periods, coins,
 * boosters, levels, the shop's cascade, avatars and names. A test sets a state through the
 * services or writes raw text into the preferences, moves the virtual clock, and often calls Start
 * to read the state back from the saves. Start replaces the container, so helpers such as Hearts
 * resolve their service at each call.
 */
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/records/puzzle_records.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/progress_fixture.h"
#include "support/machine_zone.h"

namespace Pelagrin::Game::Features::ProgressSystem {
namespace {

using namespace Mahjong::API;
using testing::ElementsAre;

TimeSpan Minutes(int count) {
    return TimeSpan::FromMinutes(count);
}

class Records : public ProgressFixture {
protected:
    // Start calls the virtual InstallMore. During construction that call does not reach an
    // override in a class derived from this one, so such a class would have to call Start itself.
    Records() { Start(); }

    Ref<IHealthProgress> Hearts() const { return Get<IHealthProgress>(); }
    // Passing true counts in the hearts that have come due. The pair is the number of hearts and
    // the wait for the next one, which is zero when the hearts are full.
    std::pair<int, TimeSpan> Refill() const {
        const HealthStatus status = Hearts()->GetHealthStatus(true);
        return {status.Hearts, status.TimeToNextHeart};
    }
};

TEST_F(Records, HeartsComeBackOnAFixedGridAlsoWhileTheGameIsClosed) {
    EXPECT_TRUE(Hearts()->UseHealth());
    EXPECT_EQ(Refill(), std::pair(4, Minutes(30)));
    Clock::Advance(Minutes(10));
    // These three spends leave the due time alone: it was set by the first one, 30 minutes after
    // it, and 10 of those have passed.
    for (int i = 0; i < 3; ++i)
        Hearts()->UseHealth();
    Clock::Advance(Minutes(20));
    EXPECT_EQ(Refill(), std::pair(1, Minutes(0))) << "The due time must be passed, not just reached.";

    Clock::Advance(Minutes(45));
    // 75 minutes after the first spend, the hearts due at 30 and 60 are back, which makes 1 + 2 =
    // 3. The next is due at 90, in 15 minutes.
    Start();
    int restored = 0;
    // The status bar reads the hearts again from inside this event.
    Hearts()->OnHealthIncreased.Subscribe(_container.Get(), [&] { restored += Refill().first > 0; });
    EXPECT_EQ(Refill(), std::pair(3, Minutes(15)));
    // One event for each heart. Reading the status inside the handler must neither restore a heart
    // twice nor start the events over.
    EXPECT_EQ(restored, 2);

    Clock::Advance(TimeSpan::FromDays(3));
    EXPECT_EQ(Refill(), std::pair(5, Minutes(0)));
    // Hearts are full at 5, and added ones are not kept beyond that.
    Hearts()->AddHealth(3);
    EXPECT_EQ(Refill().first, 5);
    Hearts()->MakeZero();
    EXPECT_FALSE(Hearts()->UseHealth());
}

TEST_F(Records, UnlimitedHeartsAddUpAndMakeLevelsFree) {
    Hearts()->MakeFreePeriod(Minutes(30));
    Clock::Advance(Minutes(10));
    // 20 of the first 30 minutes are left, and 60 more make 80. The period has to survive the
    // restart below too.
    Hearts()->MakeFreePeriod(Minutes(60));
    Start();
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(80));
    EXPECT_TRUE(Hearts()->UseHealth());
    EXPECT_EQ(Refill().first, 5);

    Clock::Advance(Minutes(500));
    // The period is long over, so this spend costs a heart. The new period then counts from now,
    // and leaves the hearts at 4 instead of filling them.
    Hearts()->UseHealth();
    Hearts()->MakeFreePeriod(Minutes(60));
    EXPECT_EQ(Refill().first, 4);
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(60));
}

// The phone's clock is the player's to set. Turned back, it opens no unlimited period, neither one that has ended nor
// one from before the first start, and it makes no wait longer than a heart takes: the game's time stands where it was.
TEST_F(Records, AClockTurnedBackMakesNoHeartsFreeAndNoWaitLongerThanAHeart) {
    struct Case {
        std::string Name;
        // Negative, since the clock is turned back by it.
        TimeSpan Back;
        /// A save from before the period's start was kept.
        bool IsOldSave = false;
    };
    const DateTime now = DateTime::Now();
    const Case cases[] = {
        {"a day", TimeSpan::FromDays(-1)},
        {"a year", TimeSpan::FromDays(-365)},
        {"to 1970", DateTime(1970, 1, 1) - now},
        {"a day, on an old save", TimeSpan::FromDays(-1), true},
    };
    for (const Case& clock : cases) {
        SCOPED_TRACE(clock.Name);
        // Each case begins with empty preferences, so no heart or date of the case before is left.
        Preferences::OpenInMemory();
        Start();
        Hearts()->UseHealth();
        Hearts()->UseHealth();
        Clock::Advance(Minutes(10));
        if (clock.IsOldSave) {
            // The start of the period is kept twice, under its own key and inside the Health
            // record. Both have to go, or the save would still tell it.
            Preferences::DeleteKey("freePeriodStart");
            Json saved = Json::Parse(Preferences::GetString("Health"));
            saved.Remove("FreePeriodStart");
            Preferences::SetString("Health", saved.Dump());
            Start();
        }
        Clock::Advance(clock.Back);
        // The first pass looks at the running game and the second at a restarted one. Two hearts
        // were spent and 10 minutes passed before the clock went back, so 3 hearts and 20 minutes
        // have to stand both times.
        for (int start = 0; start < 2; ++start) {
            const HealthStatus status = Hearts()->GetHealthStatus(true);
            EXPECT_TRUE(status.OutOfFreePeriod);
            EXPECT_EQ(status.FreeTimeLeft, TimeSpan::Zero());
            EXPECT_EQ(status.Hearts, 3);
            EXPECT_EQ(status.TimeToNextHeart, Minutes(20));
            Start();
        }
        EXPECT_TRUE(Hearts()->UseHealth());
        EXPECT_EQ(Refill().first, 2) << "a level costs a heart";
        // Puts the clock right again, so that the shifts of the cases don't add up.
        Clock::Advance(-clock.Back);
    }

    // A period that was given: a clock set back takes none of it, and it is never longer than it was given.
    Preferences::OpenInMemory();
    Start();
    // The whole hour is left while the clock is a day behind. Once the clock is right and 15
    // minutes have gone by, 45 are left, and 20 more given under a clock set back a month make 65.
    Hearts()->MakeFreePeriod(Minutes(60));
    Clock::Advance(TimeSpan::FromDays(-1));
    EXPECT_FALSE(Hearts()->GetHealthStatus(false).OutOfFreePeriod);
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(60));
    Clock::Advance(TimeSpan::FromDays(1) + Minutes(15));
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(45));
    // One given while the clock is back adds to the one that runs.
    Clock::Advance(TimeSpan::FromDays(-30));
    Hearts()->MakeFreePeriod(Minutes(20));
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(65));
}

// An earlier version kept the hearts' dates as Berlin's local times with their offsets, in winter time: unlimited
// hearts until 4:00 summer time and the next heart at 1:55. They mean the same moments, and run on UTC across the
// change at 2:00 (1:00 UTC): an hour and a half of unlimited hearts, and one heart at 0:55 UTC, the next 30 minutes on.
TEST_F(Records, HeartsSavedWithLocalDatesMeanTheSameMomentsAndRunOnUtcAcrossSummerTime) {
    MachineZoneScope zone("Europe/Berlin");
    // It is 1:30 in Berlin, half an hour before the change. No offset is passed, as the zone set
    // above is the one that is meant.
    Clock::UseVirtual(DateTime(2027, 3, 28, 0, 30, 0, DateTimeKind::Utc), std::nullopt);
    Preferences::OpenInMemory();
    // The form in which a record keeps a date: an object with one text member.
    const auto date = [](const char* text) { return Json::Object({{"Data", text}}); };
    Preferences::SetString("Health", Json::Object({{"TotalEnergy", 3},
                                                   {"NextEnergyTime", date("2027-03-28T01:55:00.0000000+01:00")},
                                                   {"LastAddedTime", date("2027-03-28T01:25:00.0000000+01:00")},
                                                   {"FreePeriod", date("2027-03-28T04:00:00.0000000+02:00")},
                                                   {"FreePeriodStart", date("2027-03-28T01:30:00.0000000+01:00")}})
                                         .Dump());
    Start();
    // 4:00 summer time is 2:00 UTC, 90 minutes after 0:30 UTC. Subtracting the clock faces, 1:30
    // from 4:00, would give 150.
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(90));
    EXPECT_EQ(Refill(), std::pair(3, Minutes(25)));
    // Now 1:01 UTC, past the change. The heart due at 0:55 is back and the next is due at 1:25, in
    // 24 minutes.
    Clock::Advance(Minutes(31));
    EXPECT_EQ(Refill(), std::pair(4, Minutes(24))) << "at 1:01 UTC";
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(59));
    Start();
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(59));
    const HealthPersistentModel saved = Hearts()->GetPersistent();
    // Compared as UTC, so the check does not depend on the offset that the dates are saved with.
    EXPECT_EQ(saved.FreePeriod->Data.ToUniversalTime(), DateTime(2027, 3, 28, 2, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(saved.NextEnergyTime->Data.ToUniversalTime(), DateTime(2027, 3, 28, 1, 25, 0, DateTimeKind::Utc));
    // Now 2:01 UTC: the heart due at 1:25 is back, and the unlimited period ended a minute ago.
    Clock::Advance(Minutes(60));
    EXPECT_EQ(Refill(), std::pair(5, Minutes(0)));
    EXPECT_EQ(Hearts()->GetHealthStatus(false).FreeTimeLeft, Minutes(0));
}

// A spend counts from no earlier than the latest time the game has seen: hearts spent under a clock set back come
// back one a restore interval once it is set right, not all at once.
TEST_F(Records, HeartsSpentUnderAClockSetBackComeBackAtTheirPaceOnceItIsSetRight) {
    Hearts()->UseHealth();
    Hearts()->UseHealth();
    Clock::Advance(TimeSpan::FromDays(-1));
    // Had these spends counted from the clock's own time, their hearts would have been due a day
    // ago once the clock is right, and all of them would return together.
    Hearts()->UseHealth();
    Hearts()->UseHealth();
    EXPECT_EQ(Refill(), std::pair(1, Minutes(30)));
    Clock::Advance(TimeSpan::FromDays(1));
    EXPECT_EQ(Refill(), std::pair(1, Minutes(30)));
    Start();
    // One minute past the interval brings one heart, and 29 minutes remain for the next.
    Clock::Advance(Minutes(31));
    EXPECT_EQ(Refill(), std::pair(2, Minutes(29)));
}

TEST_F(Records, CoinEventsCarryTheBalanceBeforeAndAnUncoveredPriceTakesNothing) {
    const auto coins = Get<ICoinProgress>();
    std::vector<std::pair<int, int>> changes;
    // Notes the amount of the change with the balance as it stood before it, for both events in
    // one list, so their order is checked too.
    const auto note = [&](const CurrencyData& change) { changes.emplace_back(change.Amount, change.Total); };
    coins->OnCoinsReceived.Subscribe(_container.Get(), note);
    coins->OnCoinsSpent.Subscribe(_container.Get(), note);
    coins->AddCoins(10, "win");
    // One coin more than the 510 there are: nothing is taken, and no event is raised. The exact
    // price below then passes.
    coins->RemoveCoins(511, "shop");
    coins->RemoveCoins(510, "shop");
    EXPECT_THAT(changes, ElementsAre(std::pair(10, 500), std::pair(510, 510)));

    coins->AddCoins(INT32_MAX, "win");
    // The balance is at the highest int by now, and one more coin leaves it there instead of
    // overflowing.
    coins->AddCoins(1, "win");
    EXPECT_EQ(coins->GetCoins(), INT32_MAX);
}

TEST_F(Records, BoostersAreGivenOnceByTheirTutorialAndFreeDuringAFreePeriod) {
    Get<IBoosterProgress>()->AddTutorialBoosters(BoosterType::Glove, 2, "tutorial");
    Start();
    const auto boosters = Get<BoosterProgress>();
    // The tutorial's gift is remembered across the restart, so this call adds nothing. Two gloves
    // are left, too few for the three asked for below.
    boosters->AddTutorialBoosters(BoosterType::Glove, 2, "tutorial");
    EXPECT_FALSE(boosters->RemoveBoosterCount(BoosterType::Glove, 3, "level"));
    boosters->BoosterProgressData().Gloves.MakeFreePeriod(Minutes(5));
    EXPECT_TRUE(boosters->RemoveBoosterCount(BoosterType::Glove, 3, "level"));
    // The three gloves taken in the free period were not counted off.
    EXPECT_EQ(boosters->GetBoostersCount(BoosterType::Glove).Count, 2);
    EXPECT_THROW(boosters->GetBoostersCount(BoosterType::none), std::out_of_range);
}

// As with hearts, a clock turned back opens no free period, nor one that ended in a save from before its start was
// kept.
TEST_F(Records, AClockTurnedBackMakesNoBoosterFree) {
    const auto boosters = [&] { return Get<BoosterProgress>(); };
    boosters()->BoosterProgressData().Gloves.MakeFreePeriod(Minutes(5));
    // The period was set on the data itself and not through a method of the service, so the save
    // has to be asked for.
    boosters()->SaveProgress();
    // Ends the period of 5 minutes, 5 minutes ago. A clock then set back by a day stands before
    // that end.
    Clock::Advance(Minutes(10));
    const Json saved = Json::Parse(Preferences::GetString("Booster"));
    Json old = saved;
    // The assertion makes sure that the member was there. Otherwise the old save would equal the
    // new one and the second pass would test nothing more.
    ASSERT_TRUE(old.Find("Gloves")->Remove("FreeTimeStart"));
    for (const Json& save : {saved, old}) {
        SCOPED_TRACE(save.Dump());
        Preferences::SetString("Booster", save.Dump());
        Start();
        Clock::Advance(TimeSpan::FromDays(-1));
        for (int start = 0; start < 2; ++start) {
            const BoosterStock gloves = boosters()->GetBoostersCount(BoosterType::Glove);
            EXPECT_TRUE(gloves.OutOfFreePeriod);
            EXPECT_EQ(gloves.FreeTimeLeft, TimeSpan::Zero());
            Start();
        }
        Clock::Advance(TimeSpan::FromDays(1));
    }
}

TEST_F(Records, OnlyTheLastHundredLevelsAreKept) {
    const auto levels = Get<IMahjongProgress>();
    // Levels 0 to 100 are 101, one more than is kept, so the oldest falls out and level 1 is the
    // first that stays.
    for (int level = 0; level <= 100; ++level)
        levels->MarkDone(level);
    // No attempt was counted for this level, and the count stays at 0 instead of going below it.
    levels->RemoveAttempt(1);
    EXPECT_FALSE(levels->GetLevelProgress(0).LevelDone);
    EXPECT_TRUE(levels->GetLevelProgress(1).LevelDone);
    EXPECT_EQ(levels->GetLevelProgress(1).Attempts, 0);
}

TEST_F(Records, TheCascadeLevelFollowsThePaycheckOfAPeriod) {
    struct Case {
        int Level;
        double Paid;
        int Days;
        int Expected;
    };
    _documents->Shop.CascadeConfig = {30, 40, 24 * 60};
    // With no day gone by, 50 and 50.5 leave level 1 as it is, and 51 lifts it to 3 at once. After
    // two days the sum decides: 20 lifts level 1 to 2, 30 keeps level 2, 50 lifts it to 3, and 40
    // keeps level 3. One less falls a level, or at level 1 stays there.
    for (const Case each : {Case{1, 50, 0, 1},
                            {1, 50.5, 0, 1},
                            {1, 51, 0, 3},
                            {1, 19, 2, 1},
                            {1, 20, 2, 2},
                            {2, 29, 2, 1},
                            {2, 30, 2, 2},
                            {2, 50, 2, 3},
                            {3, 39, 2, 2},
                            {3, 40, 2, 3}}) {
        // The level is put straight into the preferences before Start, so that each case begins at
        // its own level with nothing paid yet.
        Preferences::DeleteAll();
        Preferences::SetInt("current_cascade_level", each.Level);
        Start();
        Get<IShopCascadeProgress>()->UpdateCascadeSystem(each.Paid);
        // The clock moves after the payment, and the level is asked for after that, so the read
        // has to take the time gone by into account.
        Clock::Advance(TimeSpan::FromDays(each.Days));
        EXPECT_EQ(Get<IShopCascadeProgress>()->GetCascadeLevel(), each.Expected) << each.Level << " " << each.Paid;
    }
}

TEST_F(Records, AnUnlockedAvatarIsNewUntilSeenAndIsReported) {
    const auto avatars = Get<Player::IAvatarService>();
    // A first launch opens avatars of its own, and these must not be reported as unlocked.
    EXPECT_THAT(_analytics->Events, testing::IsEmpty());
    EXPECT_GE(avatars->GetAllAvailableAvatars().size(), 9u);
    avatars->UnlockAvatar("avatar_055", AvatarLocationSource::LoginMonth);
    EXPECT_FALSE(Get<Player::IAvatarNotification>()->AllAvatarsIsCheck());
    ASSERT_EQ(_analytics->Events.size(), 1u);
    EXPECT_THAT(_analytics->Events[0].Parameters.back().Dump(), testing::HasSubstr("loginMouth"));

    // Choosing the avatar for the profile also counts as having seen it, and the restart shows
    // that both were saved.
    avatars->SaveProfileAvatar("avatar_055");
    Start();
    EXPECT_EQ(Get<Player::IProfileService>()->GetProfile()->AvatarID(), "avatar_055");
    EXPECT_TRUE(Get<Player::IAvatarNotification>()->AllAvatarsIsCheck());
}

TEST_F(Records, ASaveWithoutACollectionOrWithARetiredAvatarFallsBackToTheDefaultOne) {
    // The first save has no collection at all. The second has one whose sole avatar is no longer
    // known, and the profile wears it.
    for (const std::string metas : {"null", R"({"AvatarMetas":[{"id":"gone","isOpen":true}]})"}) {
        Preferences::SetString("Avatars",
                               R"({"AvatarsMeta":)" + metas + R"(,"Profile":{"AvatarID":"gone","Nickname":"Ann"}})");
        Start();
        EXPECT_EQ(Get<Player::IProfileService>()->GetProfile()->AvatarID(), "avatar_021");
        EXPECT_EQ(Get<Player::INicknameService>()->GetNickname(), "Ann");
        EXPECT_TRUE(Get<Player::IAvatarService>()->GetAvatarIsOpen("avatar_021"));
        // The fallback opens the default avatar without opening others along with it.
        EXPECT_FALSE(Get<Player::IAvatarService>()->GetAvatarIsOpen("avatar_004"));
    }
}

// The name's field takes 14 characters; a save or an account may hold any length. The name is cut, and said so once.
TEST_F(Records, AnEnormousNameIsCutToTheNamesLimitAndLogged) {
    // The first four letters take two bytes each in UTF-8, so a cut by bytes would keep fewer
    // letters. By characters, 4 and 10 make the 14 allowed.
    const std::string enormous = "Ёлка" + std::string(1'000'000, 'n');
    // The preference holds the long name in both passes, and the avatar record in the first alone.
    // The second pass shows which of them wins when the record is sound.
    for (const char* key : {"Avatars", "PlayerProfile"}) {
        SCOPED_TRACE(key);
        Preferences::SetString("Avatars", R"({"AvatarsMeta":null,"Profile":{"AvatarID":"avatar_021","Nickname":")" +
                                              std::string(key == std::string("Avatars") ? enormous : "Ann") + "\"}}");
        Preferences::SetString("PlayerProfile",
                               R"({"name":")" + enormous + R"(","avatarID":"avatar_021","isLocalPlayerProfile":true})");
        Start();
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_FALSE(errors.empty());
        for (const std::string& error : errors) {
            EXPECT_THAT(error, testing::HasSubstr("name is longer than 14 characters, and is cut"));
            // The message has to stay short although the name is a million characters long.
            EXPECT_LT(error.size(), 300u);
        }
        // The avatar record's name is the player's: the preference follows it.
        const std::string name = key == std::string("Avatars") ? "Ёлкаnnnnnnnnnn" : "Ann";
        EXPECT_EQ(Get<Player::INicknameService>()->GetNickname(), name);
        EXPECT_THAT(Preferences::GetString("Avatars"), testing::HasSubstr("\"Nickname\":\"" + name + "\""));
        // The cut name is what was written back, under both keys. The restart below therefore has
        // nothing left to report.
        EXPECT_LT(Preferences::GetString("Avatars").size(), 20'000u);
        EXPECT_LT(Preferences::GetString("PlayerProfile").size(), 200u);
        Start();
        EXPECT_THAT(TakeErrors(), testing::IsEmpty());
    }
}

// Bytes that are no text in the name would become U+FFFD at the next write anyway: they do so at once, said once.
TEST_F(Records, ANameWithBytesThatAreNoTextIsMendedAndLogged) {
    // 0xff occurs nowhere in UTF-8, and 0xc3 opens a pair whose second byte is not there. Each of
    // them becomes a U+FFFD of its own.
    const std::string bad = "Ann\xff\xc3";
    for (const char* key : {"Avatars", "PlayerProfile"}) {
        SCOPED_TRACE(key);
        const bool inAvatars = key == std::string("Avatars");
        Preferences::SetString("Avatars", R"({"AvatarsMeta":null,"Profile":{"AvatarID":"avatar_021","Nickname":")" +
                                              (inAvatars ? bad : "Ann") + "\"}}");
        Preferences::SetString("PlayerProfile",
                               R"({"name":")" + bad + R"(","avatarID":"avatar_021","isLocalPlayerProfile":true})");
        Start();
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_FALSE(errors.empty());
        // Both keys may report the name, so the check is on the words and not on the number of
        // errors.
        EXPECT_THAT(errors, testing::Each(testing::HasSubstr("name holds bytes that are no text")));
        EXPECT_EQ(Get<Player::INicknameService>()->GetNickname(), inAvatars ? "Ann\uFFFD\uFFFD" : "Ann");
        Start();
        EXPECT_THAT(TakeErrors(), testing::IsEmpty());
    }
}
}
}
