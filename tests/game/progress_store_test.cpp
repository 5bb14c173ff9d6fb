/*
 * Checks how the progress is stored: each record under a key of its own, the whole model, and the
 * server's copy. ProgressStore plays a state that changes the records, dumps them as text, and
 * compares the dumps across restarts, uploads and downloads. The tests of damage write broken
 * values into the preferences and share one pattern: the first Start mends and logs the value, and
 * the second must find nothing more to say. TakeErrors hands over what was logged since it was
 * last called, so its place between the starts matters.
 */
#include <climits>

#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/records/player_records.h"
#include "game/features/progress_system/records/settings_record.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/store/progress_mappers.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/progress_fixture.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/tell_again_progress.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::ProgressSystem {
namespace {

using namespace Mahjong::API;
using namespace Vantrel::Building;
using namespace Vantrel::TellAgain;
using Core::Services::IPersistent;
using testing::IsEmpty;
using Dump = std::map<std::string, std::string>;

class ProgressStore : public ProgressFixture {
protected:
    /// Leaves no record at its defaults.
    void Play() {
        // EveryRecordSurvivesARestart compares the result with a fresh start, record by record. A
        // new record needs a call here that moves it off its default, or that test fails with the
        // record's name.
        const DateTime now = DateTime::Now();
        Get<ICoinProgress>()->RemoveCoins(120, "test");
        Get<IStarProgress>()->AddStar();
        Get<IEnergyProgress>()->AddEnergies(70);
        Get<ITicketsProgress>()->AddTickets(7);
        Get<IHealthProgress>()->UseHealth();
        Get<Popups::ISettingsProgress>()->SetMusicState(false);
        Get<Player::IAvatarService>()->UnlockAvatar("avatar_004", AvatarLocationSource::Roadmap);
        Get<Player::IAvatarService>()->SaveNickname("Marina");
        Get<IBackgroundSystemProgress>()->SetBackgroundId("cove");
        Get<IDecorProgress>()->SetDecorationSaveData("bench", {true, 2}, true);
        Get<ComingSoonProgress>()->MarkOneTimePopupShown("soon");
        Get<ITutorialProgress>()->SetUnlockStoryShown(true);

        Get<IBoosterProgress>()->AddBoosterCount(BoosterType::Bomb, 3, "test");
        Get<IBoosterProgress>()->RemoveBoosterCount(BoosterType::Bomb, 1, "test");
        Get<IMahjongLevelProgress>()->SetLevelNumber(12, true);
        Get<IMahjongProgress>()->MarkDone(11);
        Get<IInfinityLevelsProgress>()->SetLevelsLimitation({"a"});
        Get<IMahjongBubbleAdsProgress>()->SetTrialUsed(true, true);

        PlayShop(now);
        PlayEvents(now);
        // The default story comes second, so it is the one left selected when play ends.
        PlayStory(Core::Data::StoryType::Special, "pearl_boathouse", "pearl_grotto");
        PlayStory(Core::Data::StoryType::Default, "signal_arrival", "signal_jetty");
        Get<IStorySpecialProgress>()->AddChapterClaimedReward("Sea Pearl");
    }

    void PlayShop(DateTime now) {
        // The model is changed in place, and these changes are saved by the call of SaveShop
        // below.
        const auto shop = Get<IShopProgress>()->Model();
        shop->TotalPaycheck = 4.99;
        shop->StarterPackStartTime = {now};
        Get<IShopProgress>()->SaveShop(shop, true);
        Get<IShopCascadeProgress>()->UpdateCascadeSystem(4.99);
        const auto noAds = Make<NoAdsPurchaseModel>();
        noAds->period = 7;
        Get<NoAdsProgress>()->SaveNoAds(noAds, true);
        Get<IComebackOfferProgress>()->SetOffersPurchasedToday(2);
        Get<IEnergyOfferProgress>()->SetUpdatedDay(now);
        Get<ITicketSaleOfferProgress>()->MarkDealAsBought("deal");
        // The data of this offer and of the daily reward is given as JSON text, in the form in
        // which the record keeps it.
        Get<ChainOfferProgress>()->SetData(ProgressValue(Json::Parse(R"({"LasSavedChain":4,"EventData":{}})")), true);
        Get<DailyShopRewardProgress>()->SetData(ProgressValue(Json::Parse(R"({"DailyRewardsData":[{}]})")), true);
        Get<IPurchasesProgress>()->AddDelivered({.ProductId = "coins_1000.1", .TransactionId = "t-1", .Coins = 1000});
    }

    void PlayEvents(DateTime now) {
        const auto board = Make<CompetitionEventLeaderboardData>();
        board->BotMembers.push_back({{Make<Player::Profile>("avatar_002", "Rival"), 9, {{now}}}});
        Get<ICompetitionEventProgress>()->SetLeaderboardData(board);
        Get<ISoloBasicEventProgress>()->AddScore(8);
        Get<IStarBoxProgress>()->PersistLevelsProgress({3, 1, true}, true);
        const auto totem = Make<MegaBoosterData>();
        totem->PuzzleData.AvailablePartsData = {true, false};
        // Set puts the totem into the data, and Save then writes the record.
        Get<IMegaBoosterProgress>()->Data().Set(Core::ResourceSystem::MegaBoosterType::Totem, totem);
        Get<IMegaBoosterProgress>()->Save();
        Get<IDailyRewardProgress>()->SetLastClaimedDateTimeIndex(now);
        Get<IOldDailyRewardProgress>()->SetMigrationCompleted();
        Get<IEnergyAdsProgress>()->SetTrialUsed(true);
    }

    void PlayStory(Core::Data::StoryType type, const std::string& intro, const std::string& quest) {
        // The type has to be chosen first: the providers below pass each call on to the story that
        // is selected.
        Get<IStoryRoadmapProgressProvider>()->SetStoryType(type);
        Get<IStoryRoadmapProgressProvider>()->MarkStageVisited(intro);
        Get<IStoryChapterProgressProvider>()->SaveProgress(intro);
        // Two quests are saved for each story, so that a test can delete one of them and see that
        // the other stays.
        for (const std::string& id : {intro, quest}) {
            const auto progress = Make<Progress>();
            progress->id = id;
            progress->LastRepairID = "planks";
            Get<IStoryQuestProgressProvider>()->SaveProgress(progress, true);
            Get<ITellAgainProgressProvider>()->Save(id, {{"crate", {.Target = "crate", .INTValues = {{"size", 2}}}}});
        }
    }

    // Reads the data from the records themselves and not from the preferences, keyed by the name
    // of the record's type. The map is sorted, so two dumps can be compared as they are.
    Dump Records() {
        Dump dump;
        for (const Ref<IPersistent>& record : _container->ResolveAll<IPersistent>())
            dump[ToString(record->ProgressType())] = record->GetData().ToJson().Dump();
        return dump;
    }

    int Star() { return Get<IStarBoxProgress>()->GetStarsBoxProgress().StarsCount; }

    // What would be sent to the server: the logged changes put together into one object.
    Json Upload() { return ToJson(Get<ProgressTransactionService>()->ComposeTransactions()); }

    // Reads a server's copy into an empty model and makes it the whole progress. A record that the
    // copy lacks goes back to its default. The member names have to be names of ProgressType, as
    // the parsed value is used unchecked.
    void Download(const Json& serverCopy) {
        const auto model = Make<PlayerProgressModel>();
        for (const auto& [name, value] : serverCopy.Members())
            Get<ProgressMapperService>()->MapValueTo(*ParseEnum<ProgressType>(name), value.Dump(), *model);
        Get<IProgressService>()->SetProgress(model, true);
    }
};

TEST_F(ProgressStore, AFreshStartHasTheStartCoinsOnceFiveHeartsAndTheDefaultProfile) {
    // The second pass is a restart. The start coins given again would make 1000.
    for (int start = 0; start < 2; ++start) {
        Start();
        EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), 500);
        EXPECT_EQ(Get<IHealthProgress>()->GetHealthStatus(false).Hearts, 5);
        EXPECT_FALSE(Get<Popups::ISettingsProgress>()->VibrationState());
        EXPECT_EQ(Preferences::GetString("PlayerProfile"),
                  R"({"name":"Player","avatarID":"avatar_021","isLocalPlayerProfile":true})");
        EXPECT_EQ(Get<IStoryRoadmapProgressProvider>()->GetActiveStage()->Id, "signal_arrival");
    }
}

TEST_F(ProgressStore, EveryRecordSurvivesARestart) {
    Start();
    const Dump fresh = Records();
    Play();
    const Dump played = Records();
    // Ties the records that the container resolves to the list of the model's fields, so a field
    // without a record, or a record without a field, is noticed here.
    ASSERT_EQ(played.size(), ProgressFields().size());
    // Play leaves App alone, as Start sets the version by itself.
    for (const auto& [name, text] : played)
        EXPECT_TRUE(name == "App" || text != fresh.at(name)) << name << " was not played";
    Start();
    EXPECT_EQ(Records(), played);
}

TEST_F(ProgressStore, TheWholeModelReadIntoAnEmptyStoreGivesTheSameRecords) {
    Start();
    Play();
    // The dump is taken after a restart, so the comparison is with records as they are read back
    // from a store.
    Start();
    const Dump played = Records();
    // Puts each record into the log, so the upload is the whole state and not just the latest
    // changes.
    Get<IProgressService>()->CollectAllSaveData();
    const Json serverCopy = Upload();

    // From here on the upload is the sole source: the preferences are empty and a new launch has
    // filled in its defaults.
    Preferences::DeleteAll();
    Start();
    Download(serverCopy);
    EXPECT_EQ(Records(), played);
    EXPECT_EQ(Get<Player::INicknameService>()->GetNickname(), "Marina");
    // The restart shows that the download was saved too, and did not just reach the running model.
    Start();
    EXPECT_EQ(Records(), played);
}

TEST_F(ProgressStore, RubbishUnderAnyOneKeyIsLoggedAndCostsNoOtherRecord) {
    // The record that may lose its value with a key that does not bear its name.
    const std::map<std::string, std::vector<std::string>> costs{
        {"CustomKeys", {"TellAgainData", "StorySpecialTellAgain"}}};
    Start();
    Play();
    // Empties the whole model, so that a record has its own key alone to be read from, and a
    // damaged key can't be covered by the model's copy.
    Preferences::SetString("PlayerProgress", "{}");
    Start();
    const Dump played = Records();
    // One action for each key that puts its value back with its type, since an int has to return
    // as an int.
    std::map<std::string, std::function<void()>> restores;
    for (const std::string& key : Preferences::Keys()) {
        if (Preferences::TypeOf(key) == Preferences::Type::Int)
            restores[key] = [key, value = Preferences::GetInt(key)] { Preferences::SetInt(key, value); };
        else
            restores[key] = [key, value = Preferences::GetString(key)] { Preferences::SetString(key, value); };
    }

    for (const auto& [key, unused] : restores) {
        // JSON cut off in the middle, a number far beyond an int, and a value of the wrong type.
        for (const std::string rubbish : {"{\"cut\":[1,", "99999999999999999999999", "float"}) {
            SCOPED_TRACE(key + " = " + rubbish);
            // Starts from an empty store and puts the sound values back before one key is spoiled,
            // so the damage of one pass does not reach the next.
            Preferences::OpenInMemory();
            for (const auto& [other, restore] : restores)
                restore();
            if (rubbish == "float")
                Preferences::SetFloat(key, 1.5f);
            else
                Preferences::SetString(key, rubbish);
            Start();
            EXPECT_THAT(TakeErrors(), testing::Not(IsEmpty()));
            for (const auto& [name, text] : Records()) {
                // A record may change if the key bears its name, if the key is one of its parts,
                // such as "TellAgainData.signal_jetty" for TellAgainData, or if it is listed in
                // costs. A key that belongs to no record may change none of them.
                const bool isDamaged = key == name || key.starts_with(name + ".") ||
                                       (costs.contains(key) && Contains(costs.at(key), name));
                EXPECT_TRUE(isDamaged || text == played.at(name)) << name << " became " << text;
            }
            // Reading the records may have logged more, and that must not count as the next pass's
            // error.
            TakeErrors();
        }
    }
}

TEST_F(ProgressStore, ASavedDebtIsDamage) {
    // The lowest int. Read as a balance it would swallow each coin that the player wins; mended to
    // 0, the 50 coins added below are all there.
    Preferences::SetString("Coins", "-2147483648");
    Preferences::SetString("Booster", R"({"Bombs": {"Count": 2}, "Gloves": {"Count": -3}})");
    Preferences::SetString("MegaBooster", R"({"Totem": {"StreakData": {"StreakCount": -1}}})");
    Start();
    // One message for each damaged count. The bombs in the same record are sound and get none.
    EXPECT_THAT(TakeErrors(), testing::UnorderedElementsAre(testing::HasSubstr("the balance is -2147483648"),
                                                            testing::HasSubstr("the gloves is -3"),
                                                            testing::HasSubstr("mega booster's streak is -1")));
    Get<ICoinProgress>()->AddCoins(50, "test");
    EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), 50);
    Get<IBoosterProgress>()->AddBoosterCount(BoosterType::Glove, 1, "test");
    EXPECT_EQ(Get<IBoosterProgress>()->GetBoostersCount(BoosterType::Glove).Count, 1);
    EXPECT_EQ(Get<IBoosterProgress>()->GetBoostersCount(BoosterType::Bomb).Count, 2)
        << "only the damaged count is mended";
    EXPECT_EQ(Get<IMegaBoosterProgress>()
                  ->Data()
                  .Find(Core::ResourceSystem::MegaBoosterType::Totem)
                  ->Get()
                  ->StreakData.StreakCount,
              0);
}

TEST_F(ProgressStore, ACountThatPlayCannotReachIsLoggedOnceAndTheNearestSoundOneIsSaved) {
    // Sets the bound for the second case: 15 stars for the last goal and ten times the largest
    // reward of a level, 15 + 10 * 3 = 45.
    _documents->StarBox.StarsBoxConfig = {.NormalLevelReward = 1,
                                          .HardLevelReward = 2,
                                          .SuperHardLevelReward = 3,
                                          .Goals = {{.StarsCount = 5}, {.StarsCount = 15}}};
    struct Case {
        std::string Key;
        std::string Saved;
        std::string Fault;
        // Called after a restart, so it has to resolve its record anew at each call.
        std::function<int()> Count;
        int Mended;
    };
    const Case cases[] = {
        {"StarsBox", R"({"StarsCount": -10})", "stars is -10", [&] { return Star(); }, 0},
        {"StarsBox", R"({"StarsCount": 2000000000})", "stars is 2000000000", [&] { return Star(); }, 15 + 10 * 3},
        {"StarsBox", R"({"IterationCount": -1})", "goal is -1",
         [&] { return Get<IStarBoxProgress>()->GetStarsBoxProgress().IterationCount; }, 0},
        {"ChainOffer", R"({"LasSavedChain": -5, "EventData": {}})", "step is -5",
         [&] { return Get<ChainOfferProgress>()->ChainOfferModel()->LasSavedChain; }, 0},
        {"Shop", R"({"CounterOffersLeftCount": {"pack.1": -3}})", "\"pack.1\" is -3",
         [&] { return Get<IShopProgress>()->Model()->CounterOffersLeftCount.at("pack.1"); }, 0},
        {"SoloBasicEvent", R"({"StageIndex": -4, "EventId": "duck"})", "stage is -4",
         [&] { return Get<ISoloBasicEventProgress>()->GetStageIndex(); }, 0},
        {"TicketSaleOffer", R"({"DealsBuyCount": {"deal": -2}})", "\"deal\" is -2",
         [&] { return Get<ITicketSaleOfferProgress>()->GetDealBoughtCount("deal"); }, 0},
        {"ComebackOffer", R"({"OffersPurchasedToday": -1})", "today is -1",
         [&] { return Get<IComebackOfferProgress>()->OffersPurchasedToday(); }, 0},
        {"Booster", R"({"Gloves": {"Count": -3}})", "gloves is -3",
         [&] { return Get<IBoosterProgress>()->GetBoostersCount(BoosterType::Glove).Count; }, 0},
        {"Energy", "-7", "balance is -7", [&] { return Get<IEnergyProgress>()->GetEnergy(); }, 0},
        {"MahjongLevel", "-2", "level is -2", [&] { return Get<IMahjongLevelProgress>()->LevelNumber(); }, 0},
        {"InfinityLevels", R"({"LevelProgress": 5, "GroupIndex": -6})", "group is -6",
         [&] { return Get<IInfinityLevelsProgress>()->GroupIndex(); }, 0},
        {"Health", R"({"TotalEnergy": 9, "NextEnergyTime": {"data": 0}, "LastAddedTime": {"data": 0}})", "hearts is 9",
         [&] { return Get<IHealthProgress>()->GetHealthStatus(false).Hearts; }, 5},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.Key + " = " + damage.Saved);
        Preferences::OpenInMemory();
        // Lets a new player's save settle first. The damaged value then lies among sound ones, and
        // the restart can log nothing but this damage.
        Start();
        Preferences::SetString(damage.Key, damage.Saved);
        Start();
        // Exactly one message, which names the count and its damaged value.
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(
                                      testing::AllOf(testing::HasSubstr("damaged"), testing::HasSubstr(damage.Fault))));
        EXPECT_EQ(damage.Count(), damage.Mended);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty()) << "the mended count was written back at once";
        EXPECT_EQ(damage.Count(), damage.Mended);
    }
}

// A free period that ends thousands of years on (9999) is no gift that play gives: it is damage, cut to the longest
// period from its start, logged once and written back. The level a background started at counts the endless levels
// too, so one past the main sequence's last is play, not damage.
TEST_F(ProgressStore, WhatPlayCannotGiveIsMendedAndLoggedOnceAndWhatItCanIsLeftAlone) {
    const DateTime start = DateTime::Now();
    // A record's date, and a live key's.
    const auto date = [](DateTime when) { return "{\"Data\": \"" + Format("{0:o}", when) + "\"}"; };
    const auto binary = [](DateTime when) { return R"({"data": )" + std::to_string(when.ToBinary()) + "}"; };
    const DateTime farOff(9999, 12, 30);
    const auto heartsLeft = [&] { return Get<IHealthProgress>()->GetHealthStatus(false).FreeTimeLeft; };
    // The length that the period has now, measured from the start of the test, or zero if there is
    // no period or no end.
    const auto noAdsEnd = [&] {
        const auto& model = Get<NoAdsProgress>()->NoAdsPersistentModel()->NoAdsModel;
        return model && model->expireDate ? model->expireDate->Data - start : TimeSpan();
    };
    const TimeSpan longest = Health::LONGEST_FREE_PERIOD;
    struct Case {
        std::string Key;
        std::string Saved;
        std::string Fault;
        std::function<TimeSpan()> Left;
    };
    const Case cases[] = {
        {"Health",
         R"({"TotalEnergy": 5, "NextEnergyTime": )" + date(start) + R"(, "LastAddedTime": )" + date(start) +
             R"(, "FreePeriod": )" + date(farOff) + R"(, "FreePeriodStart": )" + date(start) + "}",
         "the unlimited hearts from", heartsLeft},
        // The live copy, as a save holds it before the record's own key was kept.
        {"freePeriod", binary(farOff), "the unlimited hearts from", heartsLeft},
        {"NoAds",
         R"({"noAdsData": {"purchaseDate": )" + date(start) + R"(, "expireDate": )" + date(farOff) +
             R"(, "period": 30, "isActive": true, "isPurchased": true}})",
         "the period without advertisements from", noAdsEnd},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.Key);
        Preferences::OpenInMemory();
        Start();
        Preferences::SetString(damage.Key, damage.Saved);
        // With the record gone, the period has to come from the live key alone.
        if (damage.Key == "freePeriod")
            Preferences::DeleteKey("Health");
        Start();
        // Read before the errors are taken, so anything that this read might log is counted as
        // well.
        const TimeSpan left = damage.Left();
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(
                                      testing::AllOf(testing::HasSubstr("damaged"), testing::HasSubstr(damage.Fault))));
        EXPECT_LE(left, longest);
        // Guards the other side: the period is cut to the longest one, not taken away.
        EXPECT_GT(left, longest - TimeSpan::FromDays(1));
        Start();
        EXPECT_LE(damage.Left(), longest);
        EXPECT_THAT(TakeErrors(), IsEmpty()) << "the mended period was written back at once";
    }

    // Two levels beyond the main sequence's last index, and the highest number there is.
    for (const int started : {HighestLevelIndex + 2, HighestLevelNumber}) {
        Preferences::OpenInMemory();
        Start();
        Get<IBackgroundSystemProgress>()->SetBackgroundStartedLevel(started);
        Get<IBackgroundSystemProgress>()->SetStartingMahjongLevel(started);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty()) << started;
    }
}

// Damage may leave a bare count past what a count holds, with a fraction, or as a number where text is kept: the
// player keeps the nearest count that play can reach, and the record says so once and saves it as text.
TEST_F(ProgressStore, ACountPastWhatACountHoldsBecomesTheNearestOneRatherThanNothing) {
    struct Case {
        std::string Saved;
        // Where it is set, the value is saved as an int by this number and Saved is not used.
        std::optional<int> AsNumber;
        int Coins;
        std::string Fault;
    };
    // A value passes two steps: it is first read as the nearest int, then mended to what play can
    // reach. So -1e300 reads as -2147483648 and becomes 0. A half goes to the even neighbour:
    // 4180.5 gives 4180 and 4181.5 gives 4182.
    const Case cases[] = {
        {"2147483648", {}, INT_MAX, "2147483648 is saved, and is read as 2147483647"},
        {"9.2e18", {}, INT_MAX, "is read as 2147483647"},
        {"1e300", {}, INT_MAX, "is read as 2147483647"},
        {"-1e300", {}, 0, "the balance is -2147483648, and becomes 0"},
        // Beyond what a double holds.
        {"1e309", {}, INT_MAX, "is read as 2147483647"},
        {"-1e309", {}, 0, "the balance is -2147483648, and becomes 0"},
        {"\"1e309\"", {}, INT_MAX, "is read as 2147483647"},
        {std::string(10'000'000, '9'), {}, INT_MAX, "is read as 2147483647"},
        {"1e-400", {}, 0, "is saved, and is read as 0"},
        {"4180.5", {}, 4180, "4180.5 is saved, and is read as 4180"},
        {"\"4181.5\"", {}, 4182, "is read as 4182"},
        {"", 4180, 4180, "Coins is saved as the number 4180, not as text"},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.AsNumber ? std::to_string(*damage.AsNumber) : damage.Saved);
        Preferences::OpenInMemory();
        Start();
        if (damage.AsNumber)
            Preferences::SetInt("Coins", *damage.AsNumber);
        else
            Preferences::SetString("Coins", damage.Saved);
        Start();
        // Both steps of the mending have to be told in one message.
        EXPECT_THAT(TakeErrors(),
                    testing::ElementsAre(testing::AllOf(testing::HasSubstr("CoinProgress] The save is damaged"),
                                                        testing::HasSubstr(damage.Fault))));
        EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), damage.Coins);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty()) << "the mended count was written back at once";
        EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), damage.Coins);
        // Saved as plain text again, also where the key held an int before.
        EXPECT_EQ(Preferences::GetString("Coins"), std::to_string(damage.Coins));
    }

    // The server's copy is read the same way.
    Download(Json::Parse(R"({"Coins": 1e300, "Stars": 3.5})"));
    // 3.5 goes up to 4, as the even neighbour. There are two messages, one for each record, and
    // the coins are held at the highest int.
    EXPECT_THAT(TakeErrors(), testing::UnorderedElementsAre(testing::HasSubstr("is read as 2147483647"),
                                                            testing::HasSubstr("3.5 is saved, and is read as 4")));
    EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), INT_MAX);
}

// The level goes the same way, as far as the last level that play can reach, rather than back to the first.
TEST_F(ProgressStore, ALevelBeyondWhatADoubleHoldsBecomesTheLastOneThatPlayCanReach) {
    // One value is beyond a double and the other is ten million digits long. Both are read as the
    // highest int first, and then lowered to the last level.
    for (const std::string& saved : {std::string("1e309"), std::string(10'000'000, '7')}) {
        // The second value is too long to be printed with a failure.
        SCOPED_TRACE(saved.substr(0, 10));
        Preferences::OpenInMemory();
        Start();
        Preferences::SetString("MahjongLevel", saved);
        Start();
        EXPECT_THAT(TakeErrors(),
                    testing::ElementsAre(testing::HasSubstr("the level is 2147483647, and becomes 1000000")));
        EXPECT_EQ(Get<IMahjongLevelProgress>()->LevelNumber(), HighestLevelIndex);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty());
        EXPECT_EQ(Get<IMahjongLevelProgress>()->LevelNumber(), HighestLevelIndex);
    }
}

// A damaged count inside a record costs only itself, and the rest of the record stays: one past what a count holds
// becomes the nearest count, and is mended further where play can't reach it; one that holds no number at all reads as
// the member's default, as a bare count reads as its record's.
TEST_F(ProgressStore, ADamagedCountInsideARecordCostsOnlyItself) {
    // Gives the damaged count together with its three neighbours, so a case also sees whether the
    // rest of the record was kept.
    const auto boosters = [&] {
        std::vector<int> counts;
        for (BoosterType type : {BoosterType::Bomb, BoosterType::Glove, BoosterType::Boomerang, BoosterType::Shuffle})
            counts.push_back(Get<IBoosterProgress>()->GetBoostersCount(type).Count);
        return counts;
    };
    // The hearts, and the whole minutes until the next one. Mended to full hearts, the wait is 0.
    const auto health = [&] {
        const HealthStatus status = Get<IHealthProgress>()->GetHealthStatus(false);
        return std::vector{status.Hearts, static_cast<int>(status.TimeToNextHeart.TotalMinutes())};
    };
    // Takes the bombs' count as raw JSON, so it can be a number, a text, a list or an object. The
    // other counts are 4, 1 and 4, which is what the cases expect to find again.
    const auto booster = [](const std::string& bombs) {
        return R"({"Bombs": {"Count": )" + bombs +
               R"(}, "Gloves": {"Count": 4}, "Boomerangs": {"Count": 1}, "Shuffle": {"Count": 4}})";
    };
    const std::string dates = R"("NextEnergyTime": {"data": 0}, "LastAddedTime": {"data": 0})";
    // Reads two counters of one map, the damaged one and the sound one beside it.
    const auto offers = [&] {
        const auto& left = Get<IShopProgress>()->Model()->CounterOffersLeftCount;
        return std::vector{left.at("pack.1"), left.at("pack.2")};
    };
    struct Case {
        std::string Key;
        std::string Saved;
        std::string Fault;
        std::function<std::vector<int>()> Counts;
        std::vector<int> Mended;
    };
    // Numbers become the nearest int, as 2.5 becomes 2, and are then mended where play can't reach
    // them. Values that are no number give the default of the member: 0 for a booster, 5 for the
    // hearts. The 10,000,002 characters in the messages are the ten million and their two quotes.
    const Case cases[] = {
        {"Booster",
         booster("1e300"),
         "Bombs.Count is saved as 1e+300, and is read as 2147483647",
         boosters,
         {INT_MAX, 4, 1, 4}},
        {"Booster", booster("1e309"), "Bombs.Count is saved as", boosters, {INT_MAX, 4, 1, 4}},
        {"Booster",
         booster("\"" + std::string(10'000'000, '9') + "\""),
         "(10,000,002 characters)",
         boosters,
         {INT_MAX, 4, 1, 4}},
        {"Booster", booster("-1e300"), "the bombs is -2147483648, and becomes 0", boosters, {0, 4, 1, 4}},
        {"Booster", booster("2.5"), "Bombs.Count is saved as 2.5, and is read as 2", boosters, {2, 4, 1, 4}},
        {"Health",
         R"({"TotalEnergy": 2147483648, )" + dates + "}",
         "hearts is 2147483647, and becomes 5",
         health,
         {5, 0}},
        // No number at all.
        {"Booster", booster("\"many\""), "Bombs.Count is saved as \"many\", and is read as 0", boosters, {0, 4, 1, 4}},
        {"Booster", booster("true"), "Bombs.Count is saved as true, and is read as 0", boosters, {0, 4, 1, 4}},
        {"Booster", booster("[3]"), "Bombs.Count is saved as [3], and is read as 0", boosters, {0, 4, 1, 4}},
        {"Booster", booster(R"({"Count": 3})"), R"(Bombs.Count is saved as {"Count":3}, and)", boosters, {0, 4, 1, 4}},
        {"Booster", booster("null"), "Bombs.Count is saved as null, and is read as 0", boosters, {0, 4, 1, 4}},
        {"Booster",
         booster("\"" + std::string(10'000'000, 'x') + "\""),
         "xxx… (10,000,002 characters), and is read as 0",
         boosters,
         {0, 4, 1, 4}},
        {"Health", R"({"TotalEnergy": "five", )" + dates + "}", "TotalEnergy is saved as \"five\"", health, {5, 0}},
        {"Shop",
         R"({"CounterOffersLeftCount": {"pack.1": "lots", "pack.2": 3}})",
         "CounterOffersLeftCount is saved as \"lots\", and is read as 0",
         offers,
         {0, 3}},
    };
    for (const Case& damage : cases) {
        // Some cases are ten million characters long, so the trace shows the beginning.
        SCOPED_TRACE(damage.Key + " = " + damage.Saved.substr(0, 120));
        Preferences::OpenInMemory();
        Start();
        Preferences::SetString(damage.Key, damage.Saved);
        Start();
        // Kept in a variable, because taking the errors empties the list and two checks read it.
        const std::vector<std::string> errors = TakeErrors();
        EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr(damage.Fault)));
        // That message would mean that the record as a whole was given up, and not the one count.
        EXPECT_THAT(errors, testing::Each(testing::Not(testing::HasSubstr("Failed to map"))));
        EXPECT_EQ(damage.Counts(), damage.Mended);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty()) << "the mended count was written back at once";
        EXPECT_EQ(damage.Counts(), damage.Mended);
    }
}

// A byte that is no UTF-8 in a member's name made the member unknown: the hearts read as none, and nothing was logged.
// The name is read as the member that it stands for, where it tells one alone and the record holds it under no other
// name, and is logged and written back; one that tells none is left out, logged too.
TEST_F(ProgressStore, AMembersNameThatDamageLeftBytesInIsReadAsTheMemberItStandsFor) {
    // The dates are whole and lie at the present, so the damaged name is the one thing that can be
    // logged and no wait changes the hearts.
    const std::string now = "{\"Data\": \"" + Format("{0:o}", DateTime::Now()) + "\"}";
    const std::string dates = R"("NextEnergyTime": )" + now + R"(, "LastAddedTime": )" + now;
    const auto hearts = [&] { return Get<IHealthProgress>()->GetHealthStatus(false).Hearts; };
    const auto bombs = [&] { return Get<IBoosterProgress>()->GetBoostersCount(BoosterType::Bomb).Count; };
    // Takes the member of the bombs as raw text, name included, beside three sound counts.
    const auto booster = [](const std::string& bombs) {
        return "{\"Bombs\": {" + bombs +
               R"(}, "Gloves": {"Count": 4}, "Boomerangs": {"Count": 1}, "Shuffle": {"Count": 4}})";
    };
    struct Case {
        std::string Key;
        std::string Saved;
        std::string Fault;
        std::function<int()> Count;
        int Read;
    };
    // A name still tells its member with a byte put in ("Total\xffEnergy"), with a byte in place
    // of a letter ("TotalEn\xffrgy"), and in other letter case behind two stray bytes. The
    // literals are split after \xff because a hex escape takes in each hex digit that follows, and
    // the E of Energy is one.
    const Case cases[] = {
        {"Health",
         "{\"Total\xff"
         "Energy\": 4, " +
             dates + "}",
         R"(TotalEnergy is saved under the damaged name "Total\xffEnergy", and is read as TotalEnergy)", hearts, 4},
        {"Health",
         "{\"TotalEn\xff"
         "rgy\": 3, " +
             dates + "}",
         R"(the damaged name "TotalEn\xffrgy")", hearts, 3},
        {"Health",
         "{\"\xfe\xff"
         "TOTALENERGY\": 2, " +
             dates + "}",
         "is read as TotalEnergy", hearts, 2},
        {"Booster",
         booster("\"Co\xff"
                 "nt\": 3"),
         R"(Bombs.Count is saved under the damaged name "Co\xffnt")", bombs, 3},
        // Given whole beside it, or telling no member, it is left out.
        {"Health",
         "{\"TotalEnergy\": 4, \"Total\xff"
         "Energy\": 1, " +
             dates + "}",
         R"("Total\xffEnergy" is a damaged name of TotalEnergy, which is saved whole beside it)", hearts, 4},
        {"Health", "{\"TotalEnergy\": 4, \"\xff\xff\": 1, " + dates + "}", R"("\xff\xff" is a damaged name)", hearts,
         4},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.Key + " = " + damage.Saved);
        Preferences::OpenInMemory();
        Start();
        Preferences::SetString(damage.Key, damage.Saved);
        Start();
        // The message shows the bytes as escapes, so the log itself stays readable text.
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr(damage.Fault)));
        EXPECT_EQ(damage.Count(), damage.Read);
        Start();
        EXPECT_THAT(TakeErrors(), IsEmpty()) << "the record was written back at once";
        // After the write back the count is found under its proper name, and reads the same.
        EXPECT_EQ(damage.Count(), damage.Read);
    }
}

// Text where a count is kept is no number, and only a short piece of it is quoted, however long it is.
TEST_F(ProgressStore, AnEnormousValueIsQuotedShort) {
    Start();
    // A million digits and a letter: it looks like a number for a long way, and is none.
    const std::string enormous = "\"" + std::string(1'000'000, '7') + "x\"";
    Preferences::SetString("Coins", enormous);
    Preferences::SetString("StarsBox", R"({"StarsCount": )" + enormous + "}");
    Start();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 2u);
    // The two lengths differ by the quotes: the coins are a text by themselves, of 1,000,001
    // characters, while the star box quotes the JSON value with both quotes, 1,000,003.
    EXPECT_THAT(errors, testing::UnorderedElementsAre(
                            testing::HasSubstr("777… (1,000,001 characters)\" is no number"),
                            testing::AllOf(testing::HasSubstr("StarsCount is saved as \"777"),
                                           testing::HasSubstr("777… (1,000,003 characters), and is read as 0"))));
    // The calls that led to a record that can't be read follow its words.
    for (const std::string& error : errors)
        EXPECT_LT(error.substr(0, error.find("\nStacktrace: ")).size(), 600u) << error.substr(0, 300);
}

TEST_F(ProgressStore, ARecordsOwnKeyLiesOverTheWholeModel) {
    // StarBoxData should be an object, and the 3 can't be read as one. That costs the star box
    // alone: the tickets beside it are read.
    Preferences::SetString("PlayerProgress", R"({"CoinsCount":100,"EnergyCount":9,"StarBoxData":3,"TicketsCount":4})");
    Preferences::SetString("Coins", "250");
    // A null under the record's own key gives no value, so the 9 of the whole model stays.
    Preferences::SetString("Energy", "null");
    Start();
    EXPECT_EQ(Get<ICoinProgress>()->GetCoins(), 250);
    EXPECT_EQ(Get<IEnergyProgress>()->GetEnergy(), 9);
    EXPECT_EQ(Get<ITicketsProgress>()->GetTickets(), 4);
    // A record that can't be mapped logs its exception and the calls that led to it, and nothing
    // else is logged.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(
                                  testing::AllOf(testing::HasSubstr("Failed to map StarsBox to target.\nException: "),
                                                 testing::ContainsRegex("\nStacktrace: [^\n]+\n"))));
}

TEST_F(ProgressStore, EachChangeReachesTheModelAndTheRecordsKeyAtOnce) {
    Start();
    const auto board = Make<CompetitionEventLeaderboardData>();
    const auto competition = Get<ICompetitionEventProgress>();
    competition->SetLeaderboardData(board);
    // Changed after the board was handed over. The record holds the same object, so the next save,
    // made by the call below, carries the 30 as well.
    board->PointsCount = 30;
    competition->SetLeaderboardPosition(4);
    Get<ICoinProgress>()->AddCoins(20, "test");

    const Ref<PlayerProgressModel> model = Get<IProgressService>()->GetProgress();
    // 500 at the start and 20 more. The model and the key are read without a restart or a frame in
    // between.
    EXPECT_EQ(model->CoinsCount, 520);
    EXPECT_EQ(model->CompetitionEventModel.LeaderboardPosition, 4);
    EXPECT_EQ(Preferences::GetString("Coins"), "520");
    const Json saved = Json::Parse(Preferences::GetString("CompetitionEvent"));
    EXPECT_EQ(saved.At("LeaderboardPosition").AsInt(), 4);
    EXPECT_EQ(saved.At("CupLeaderboardData").At("PointsCount").AsInt(), 30);
    // This change is not written at once. Start ends the old launch and runs a frame before it
    // reads the saves, and the star has to be there afterwards.
    Get<IStarProgress>()->AddStar();
    Start();
    EXPECT_EQ(Get<IStarProgress>()->GetStars(), 1) << "a change left for the frame's end is written then";
}

TEST_F(ProgressStore, TheLogHoldsTheNewestDataAndNothingOfAnAccountThatWasLeft) {
    Start();
    // Drops what the start itself logged, so the upload below holds the coins alone.
    Get<ProgressTransactionService>()->ClearTransactions();
    Get<ICoinProgress>()->AddCoins(20, "test");
    Get<ICoinProgress>()->RemoveCoins(20, "test");
    // Two changes of one record leave one entry with the latest balance, which is 500 again.
    EXPECT_EQ(Upload().Dump(), R"({"Coins":500})");

    Play();
    // The download replaces the player's progress, so changes logged by Play for the progress
    // before it must not be sent with the new one. The downloaded coins are in the log themselves.
    Download(Json::Parse(R"({"Coins":7})"));
    EXPECT_EQ(Upload().Find("Booster"), nullptr);
    EXPECT_EQ(Upload().At("Coins").AsInt(), 7);

    Play();
    Get<IProgressService>()->WipeProgress();
    // Nothing of the wiped progress is left to send, not even its defaults.
    EXPECT_EQ(Upload().Dump(), "{}");
    EXPECT_EQ(Get<IBoosterProgress>()->GetBoostersCount(BoosterType::Bomb).Count, 0);
    // A quest's save lies under a key of its own, beside the key of the record, and has to go with
    // the rest.
    EXPECT_FALSE(Preferences::HasKey("TellAgainData.signal_jetty"));
}

TEST_F(ProgressStore, DeletedStorySavesStayDeletedEvenUnderTheServersCopy) {
    Start();
    Play();
    Get<IProgressService>()->CollectAllSaveData();
    // The player's own state goes up and comes down again, so the model now holds each quest as
    // the server knew it. The deletions below have to remove them from there too, or the restart
    // would bring them back.
    Download(Upload());
    Get<IStoryDefaultQuestProgress>()->ResetProgress("signal_arrival");
    Get<ITellAgainDefaultProgress>()->Delete("signal_arrival");
    // The special story is cleared whole, while the default one loses a single quest.
    Get<IStorySpecialQuestProgress>()->ClearData();
    Get<ITellAgainSpecialProgress>()->ClearData();
    Start();
    // The quest next to the deleted one must stay.
    EXPECT_THAT(Get<IStoryDefaultQuestProgress>()->ProgressData()->QuestProgresses.Keys(),
                testing::ElementsAre("signal_jetty"));
    EXPECT_FALSE(Get<ITellAgainDefaultProgress>()->HasData("signal_arrival"));
    EXPECT_TRUE(Get<ITellAgainDefaultProgress>()->HasData("signal_jetty"));
    // Asking for a quest that was deleted still gives an object, and the id that is not set tells
    // that nothing was saved.
    EXPECT_FALSE(Get<IStorySpecialQuestProgress>()->GetProgress("pearl_boathouse")->id);
    EXPECT_FALSE(Get<ITellAgainSpecialProgress>()->HasData("pearl_boathouse"));
}

}
}
