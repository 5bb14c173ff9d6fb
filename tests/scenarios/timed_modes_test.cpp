/*
 * Checks the timed puzzle modes: when their clocks start, stand still, gain time and run out. A
 * test opens a small board written as a string of tile letters, takes tiles by letter, lets time
 * pass and reads the clock from its label on the screen. Boards opened through OpenClockLevel show
 * a start screen that has to be tapped away first. The answers to the continue and exit questions
 * are set in _answers, whose Offers keeps the reason of each continue that was offered.
 */
#include "core/services/ftue_config_service.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/mock/mock_platform_services.h"
#include "puzzle/ui/hud/coin_counter.h"
#include "puzzle/ui/timers/timer_view.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle_scenario.h"

namespace Mahjong {
namespace {

using enum MahjongLoseReason;
using testing::ElementsAre;

// Three each of seven letters and one triplet of @. Taking ABCDEFG puts seven different tiles in
// the row, which runs it out of space.
constexpr const char* SevenTypes = "ABCDEFGABCDEFGABCDEFG@@@";

class TimedMode : public PuzzleScenario {
protected:
    template <class View>
    static std::string TextOfView() {
        return InSession<UI::IUIManager>()
            ->Get<View>()
            ->Root()
            .template GetComponentInChildren<Text>(Search::All)
            ->GetText();
    }
    // The label must read minutes:seconds. For "1:05", stoi stops at the colon and gives 1, the
    // rest gives 5, and the result is 65.
    template <class View>
    static int SecondsOn() {
        const std::string text = TextOfView<View>();
        return std::stoi(text) * 60 + std::stoi(text.substr(text.find(':') + 1));
    }
    static int LevelClock() { return SecondsOn<UI::ITimerView>(); }
    static int StageClock() { return SecondsOn<UI::ISuperTimerView>(); }

    void PassStartScreen() {
        _driver->Wait(1.5);
        EXPECT_FALSE(IsTurnOpen());
        _driver->TapAt({540, 960});
        AwaitTurn();
    }
    // A triplet of @ adds 10 seconds in these levels.
    void OpenClockLevel(const std::vector<std::string>& stages, int seconds) {
        Load(stages,
             {GameModeType::Timer, {.LevelTimeBySeconds = seconds, .AdditionalTime = 20, .BonusTimeByTriplet = 10}});
        PassStartScreen();
    }
    // The gear is tapped only while Exit is hidden, so a menu that is already open is used as it
    // is.
    void AskToLeave() {
        if (!IsVisible("Exit"))
            _driver->Tap("Gear");
        _driver->Wait(0.6);
        _driver->Tap("Exit");
    }
};

TEST_F(TimedMode, TheLevelClockWaitsForTheFirstMoveAndStandsDuringBoostersAndTheExitQuestion) {
    Open({SevenTypes}, {GameModeType::StageTimer, {.LevelTimeBySeconds = 30}});
    _driver->Wait(3);
    EXPECT_EQ(LevelClock(), 30);
    Take("A");
    _driver->Wait(2.1);
    // 27.9 seconds are left, which the label shows as 28. The extra 0.1 keeps the reading off the
    // edge between two seconds.
    EXPECT_EQ(LevelClock(), 28);

    Use(BoosterType::Shuffle);
    AskToLeave();
    _driver->Wait(6);
    EXPECT_EQ(LevelClock(), 28);
    _answers->Exit->Answer.TrySet(false);
    _driver->Wait(3);
    EXPECT_EQ(LevelClock(), 25);

    const Ref<SessionResult> result = PuzzleResult();
    // The refusal above still holds the answer, so it is reset before it can be set again. This
    // time the answer is there before the question is asked.
    _answers->Exit->Answer.Reset();
    _answers->Exit->Answer.TrySet(true);
    AskToLeave();
    Await("the exit", [&] { return result->ResultType == SessionResultType::Exit; });
}

TEST_F(TimedMode, AContinueAfterATimeOutAddsTime) {
    Open({SevenTypes}, {GameModeType::StageTimer, {.LevelTimeBySeconds = 2, .AdditionalTime = 15}});
    _answers->Continues = true;
    Take("A");
    _driver->Wait(2.1);
    EXPECT_EQ(PuzzleResult()->LoseReason, TimeOut);
    EXPECT_EQ(LevelClock(), 0);
    AwaitTurn();
    // The continue adds its 15 seconds to a clock at 0, and the row keeps its tile.
    EXPECT_EQ(LevelClock(), 15);
    EXPECT_EQ(Row(), "A");
    _answers->Continues = false;
    AwaitResult(SessionResultType::Failed);
    EXPECT_THAT(_answers->Offers, ElementsAre(TimeOut, TimeOut));
}

TEST_F(TimedMode, EachStageHasItsStartScreenAndTheFullTime) {
    OpenClockLevel({"AAA", "BBB"}, 30);
    Take("AA");
    _driver->Wait(3.1);
    EXPECT_EQ(StageClock(), 27);
    Take("A");
    PassStartScreen();
    _driver->Wait(2);
    // Two seconds without a move cost nothing: the clock of the second stage also waits for its
    // first move.
    EXPECT_EQ(StageClock(), 30);
}

TEST_F(TimedMode, TimeThatIsOnItsWayRevivesTheStage) {
    OpenClockLevel({SevenTypes}, 2);
    Take("@@");
    _driver->Wait(1.8);
    Take("@");
    // About 0.2 seconds were left when the triplet was made, so the clock reaches 0 while the 10
    // seconds still fly. They must arrive without a continue being offered.
    Await("the label", [] { return StageClock() == 10; }, 3);
    EXPECT_TRUE(IsTurnOpen());
    EXPECT_THAT(_answers->Offers, testing::IsEmpty());
}

TEST_F(TimedMode, ABombPaysForEachClockTriplet) {
    OpenClockLevel({"@@@@@@!!!"}, 30);
    Use(BoosterType::Bomb);
    // Two triplets of @ at 10 seconds each raise 30 to 50.
    Await("both labels", [] { return StageClock() == 50; }, 5);
}

TEST_F(TimedMode, TimeThatArrivesDuringALastChanceDoesNotSpeedTheClockUp) {
    OpenClockLevel({SevenTypes}, 30);
    _answers->Continues = true;
    Take("@@@ABCDEFG");
    AwaitTurn();
    EXPECT_EQ(StageClock(), 40);
    _driver->Wait(5);
    // Five seconds take 40 to 35. A clock that ran twice as fast would show 30.
    EXPECT_EQ(StageClock(), 35);
}

TEST_F(TimedMode, ATripletTakenOutsideTheRowDoesNotHoldTheTimeOutBack) {
    OpenClockLevel({SevenTypes}, 2);
    Take("A");
    // One tile listed three times is enough to report a triplet that never passes through the row.
    InSession<IChipCollector>()->ExternalTriplet(ChipList(3, TilesOnField().front()));
    AwaitResult(SessionResultType::Failed);
}

TEST_F(TimedMode, TilesThatABlockerPutsInTheRowStartTheClock) {
    OpenClockLevel({SevenTypes}, 30);
    // No tile is tapped here, yet the clock has to run from 30 to 28.
    InSession<IChipCollector>()->AddForce({TilesOnField()[0], TilesOnField()[1]});
    _driver->Wait(2.1);
    EXPECT_EQ(StageClock(), 28);
}

TEST_F(TimedMode, AMoneyLevelPaysForCoinsOffersEachContinueOnceAndEndsWon) {
    Open({std::string(SevenTypes) + "$$$$$$"},
         {GameModeType::MoneyCollecting, {.LevelTimeBySeconds = 6, .AdditionalTime = 2}});
    _answers->Continues = true;
    const auto shines = [](const Handle<IChip>& tile) {
        return tile->Get<ChipRenderer>()->FaceSpriteRenderer().Material.Shines();
    };
    Await("half the coins to shine", [&] { return std::ranges::count_if(TilesOnField(), shines) == 3; }, 4);

    const int reward = InSession<Core::Services::IFtueConfigService>()->CountCoinsMoneyLevelTriplet();
    Take("$$$");
    _driver->Wait(3);
    EXPECT_EQ(TextOfView<UI::ICoinCounterView>(), std::to_string(reward));
    Take("ABCDEFG");
    AwaitResult(SessionResultType::Success);
    // Continues stays true throughout, so the level ends because each reason is offered once, not
    // because an offer is refused.
    EXPECT_THAT(_answers->Offers, ElementsAre(OutOfSpace, TimeOut));
    EXPECT_EQ(PuzzleResult()->GetEntity("money_temp"), reward);
}

TEST_F(TimedMode, ARewardTooSmallToFlyIsStillPaid) {
    const auto ftue = Resolve<Mock::MockFtueConfigService>();
    // The record is changed before the level opens, so that the session starts with a reward of 1.
    FieldsOf(*ftue).Find("record")->As<Core::Data::FtueConfigContainer>()->CountCoinsMoneyLevelTriplet = 1;
    Open({"$$$"}, {GameModeType::MoneyCollecting, {.LevelTimeBySeconds = 30}});
    Take("$$$");
    AwaitResult(SessionResultType::Success);
    EXPECT_EQ(PuzzleResult()->GetEntity("money_temp"), 1);
}

}
}
