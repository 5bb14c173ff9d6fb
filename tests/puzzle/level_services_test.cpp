/*
 * Plays through short runs of levels with the real level services, while progress, purse and
 * config are mocks. Start writes a small level list, a main sequence and an endless pattern into
 * an overlay folder, then builds a container over them; tests pass swap and easing rules as JSON.
 * Lose and Win drive the sequence as a session would, and the letters of the levels won are
 * compared with the expected order. Calling Start again plays the part of a restart, as the purse
 * and the endless progress live in the fixture and not in the container.
 */
#include "platform/platform_installer.h"
#include "puzzle/mock/mock_progress.h"
#include "puzzle/mock/mock_services.h"
#include "puzzle/services/level_loaders.h"
#include "puzzle/services/level_provider.h"
#include "puzzle/services/level_sequence.h"
#include "puzzle/services/level_swap.h"
#include "runtime/files.h"
#include "support/engine_fixture.h"

namespace Mahjong::Services {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Bound as an instance, so a test can change Coins in the middle of a run and the services see it
// at their next reading.
struct Purse : IMahjongCoinProgress {
    int Coins = 500;
    int CoinCount() const override { return Coins; }
};

/// The real level services over the levels A, B and C, and a spare level X that no sequence names.
class LevelServices : public EngineFixture {
protected:
    // The overlay is global to Assets. It is cleared here, before the member _overlay goes and
    // takes its folder along, so that later tests read the shipped assets again.
    ~LevelServices() override { Assets::SetOverlay({}); }

    // The rules are bare JSON members without outer braces. Whatever has to differ after a
    // restart, such as a new _endless, must be set before this call, which binds the current one.
    void Start(const std::string& rules = "", std::string_view endless = R"({"LevelsInfo": [{}, {}]})") {
        Files::WriteText(_overlay.Path() / "levels/level_list.json",
                         R"({"levelInfos": [{"GUID": "A"}, {"GUID": "B"}, {"GUID": "C"}, {"GUID": "X"}]})");
        Files::WriteText(_overlay.Path() / "levels/sequence.json",
                         R"({"LevelSequence": [{"LevelGUID": "A"}, {"LevelGUID": "B"}, {"LevelGUID": "C"}]})");
        Files::WriteText(_overlay.Path() / "levels/endless.json", endless);
        Assets::SetOverlay(_overlay.Path());

        _game = Container::CreateRoot();
        const auto settings = Platform::PlatformSettings::Load();
        settings->Isolate();
        Platform::PlatformInstaller::Install(*_game, settings);
        // With no rules the text ends in a comma before the closing brace, which the reader has to
        // accept.
        _game->BindInstance(FromJsonText<Ref<Mock::MockMahjongConfigService>>(R"({"VersionKey": "C", )" + rules + "}"));
        _game->BindInstance(Assets::LoadConfig("puzzle/versions/versions"));
        _game->BindInstance(_purse);
        _game->BindInstance(_endless).As<IInfinityLevelsProgress>();
        BindAll<Mock::MockMahjongProgress, Mock::MockMahjongLevelProgress, Mock::MockBoostersProgress,
                Mock::MockPayerCheck, Mock::MockCascadeProvider, Configs::MahjongConfigProvider, LevelsContainer,
                LevelSequenceProvider, MahjongSequenceManager, LevelNumberProvider, GenericLevelsProgress,
                LevelLoaderProvider, SwapLevelProvider, LevelSwapRule, LevelSwapService, ModifyLevelProvider,
                LevelModifyService, MahjongLevelProvider>();
        _game->Initialize();
    }

    template <class... Types>
    void BindAll() {
        (_game->Bind<Types>(), ...);
    }

    LevelResult Level() const { return _game->Resolve<IMahjongLevelProvider>()->GetLevel(); }
    Ref<IMahjongSequence> Sequence() const { return _game->Resolve<IMahjongSequenceManager>()->ActualSequence(); }
    // An attempt that is started and not completed counts as lost; Win makes the same start and
    // then completes it.
    void Lose() const { Sequence()->MarkLevelStarted(Level().LevelMeta, true); }
    /// Answers the levels that were won.
    std::string Win(int count) const {
        std::string played;
        for (; count > 0; --count) {
            // The name is taken before the level is completed, because after that Level() answers
            // the next one.
            played += Level().LevelMeta.GUID;
            Lose();
            Sequence()->MarkLevelCompleted(true);
        }
        return played;
    }

    // The number counts from 1, so 2 means B in the main sequence. The group is one JSON object of
    // conditions; doubled braces are fmt's way to write a single one.
    static std::string SwapOfLevel(int number, std::string_view group) {
        return fmt::format(R"("SwapLevels": {{"IsEnabled": true, "SwapConditions": {{"Groups": [{}]}},
                              "ReplaceInfo": [{{"LevelNumber": {}, "ReplaceLevel": "X"}}]}})",
                           group, number);
    }

    Files::TemporaryFolder _overlay;
    Ref<Purse> _purse = Make<Purse>();
    Ref<IInfinityLevelsProgress> _endless = Make<Mock::MockInfinityLevelsProgress>();
    Ref<Container> _game;
};

TEST_F(LevelServices, EndlessLevelsFollowTheMainSequence) {
    Start();
    EXPECT_EQ(Win(3), "ABC");
    EXPECT_EQ(_game->Resolve<IMahjongSequenceManager>()->GetActualProgressBranch(), SequenceBranch::Infinity);
    // The default pattern has two places, so one group takes two of the three levels A, B and C
    // and leaves one out.
    const std::string first = Win(2);
    EXPECT_NE(first[0], first[1]);
    // The one level that the last group left out comes first; the second place has only repeats to choose from.
    EXPECT_FALSE(Contains(first, Win(1)[0]));

    Start();
    // Three main levels and three endless ones were won, and the new container still counts all 6.
    EXPECT_EQ(_game->Resolve<ILevelNumberProvider>()->GetMahjongLevel(), 6);
    EXPECT_EQ(InfinityMahjongLevels::VersionSeed("2.10.0-beta"), 2100);
}

TEST_F(LevelServices, RestartsChangeNoEndlessLevel) {
    const std::string_view oneAGroup = R"({"LevelsInfo": [{}]})", twoAGroup = R"({"LevelsInfo": [{}, {}]})";
    Start();
    Win(3);
    for (const std::string_view pattern : {oneAGroup, twoAGroup}) {
        // Both runs need endless progress that starts empty, or the second would go on from where
        // the first ended.
        _endless = Make<Mock::MockInfinityLevelsProgress>();
        Start("", pattern);
        const std::string inOneSitting = Win(12);

        _endless = Make<Mock::MockInfinityLevelsProgress>();
        std::string withRestarts;
        while (withRestarts.size() < inOneSitting.size()) {
            Start("", pattern);
            // Each level is started, dropped by a restart and only then won, so a level drawn
            // afresh at a start or after a loss would show as a different letter.
            Lose();
            Start("", pattern);
            withRestarts += Win(1);
        }
        EXPECT_EQ(withRestarts, inOneSitting);
    }
}

TEST_F(LevelServices, AnEndlessPlaceThatNothingMatchesIsStillFilled) {
    Start("", R"({"LevelsInfo": [{"GameModeType": 2}]})");
    // Three wins use up the main sequence; the fourth is the endless place, which asks for a mode
    // that none of the levels has.
    EXPECT_EQ(Win(4).size(), 4u);
    EXPECT_THAT(TakeErrors(),
                ElementsAre(HasSubstr("No level matches place 1"), HasSubstr("No level matches place 1")));
}

TEST_F(LevelServices, ASwapStaysAfterItsConditionsHaveLapsed) {
    Start(SwapOfLevel(2, R"({"MinMoney": 500, "MinBoosters": 4})"));
    Win(1);
    _purse->Coins = 499;
    // The refusal has to be checked first: once Level() has answered with the swap at 500 coins,
    // it stays even with an empty purse, and B is played as X.
    EXPECT_FALSE(Level().HasSwap);
    _purse->Coins = 500;
    EXPECT_TRUE(Level().HasSwap);
    _purse->Coins = 0;
    EXPECT_EQ(Win(2), "XC");
}

TEST_F(LevelServices, ALossBreaksTheStreakThatASwapAsksFor) {
    Start(SwapOfLevel(3, R"({"WinStreak": 2})"));
    Win(2);
    const auto levels = _game->Resolve<IMahjongLevelProvider>();
    // The place counts from 0 here, so 2 is the level that the rule calls number 3. Unlike the
    // swap in the test before, the one seen by this call does not outlast the failed attempt.
    EXPECT_TRUE(levels->GetLevel(2, SequenceBranch::Main).HasSwap);
    _game->Resolve<IMahjongProgress>()->AddAttempt(0);
    EXPECT_FALSE(Level().HasSwap);
}

TEST_F(LevelServices, AnAbsurdStreakIsNotCountedLevelByLevel) {
    // The streak is the largest int, so adding to it would overflow. The two numbers lie 2 apart,
    // which is just the number of levels won below; one failed attempt is then enough to lose the
    // swap.
    Start(SwapOfLevel(3, R"({"WinStreak": 2147483647, "MinFails": 2147483645})"));
    Win(2);
    EXPECT_TRUE(_game->Resolve<IMahjongLevelProvider>()->GetLevel(2, SequenceBranch::Main).HasSwap);
    _game->Resolve<IMahjongProgress>()->AddAttempt(0);
    EXPECT_FALSE(Level().HasSwap);
}

TEST_F(LevelServices, AnEndlessSwapAtPlaceZeroTakesEveryGroupsLastLevel) {
    Start(R"("SwapLevels": {"IsEnabled": true}, "InfinitySwapLevels": {"ReplaceInfo": [{"LevelNumber": 0}],
             "SwapConditions": {"Groups": [{}]}, "Levels": [{"Level": "gone"}, {"Level": "X"}]})");
    // Groups have two places, so after ABC each second level is X. The name "gone" is not in the
    // level list, and the choice falls to X.
    EXPECT_THAT(Win(7), testing::MatchesRegex("ABC[ABC]X[ABC]X"));
}

TEST_F(LevelServices, EachLossPastTheStartAttemptEasesTheLevelMore) {
    Start(R"("ModifyLevels": {"IsEnabled": true, "ModifyData": [{"TargetLevel": "A"}], "Coefficient": {"Groups": [
             {"Cohort": [2], "StartAttempt": 0}, {"Cohort": [1], "StartAttempt": 2}]}})");
    // The values fit the second group: after 0 to 4 losses the coefficient is the losses less 2,
    // and not below 0. The first group, for cohort 2, would ease from the first loss on.
    for (const int coefficient : {0, 0, 0, 1, 2}) {
        EXPECT_EQ(Level().LuckyCoefficient, coefficient);
        Lose();
    }
}

}
}
