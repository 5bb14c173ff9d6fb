/*
 * Gives puzzle tests a fixture that turns strings of letters into stages, starts them as a level
 * and plays them by tapping tiles. Load starts the session and then registers ScriptedAnswers with
 * it, so questions are answered by script instead of by popups. Open also waits for the first
 * turn, after which Take, Use and Row act on the running session. InSession resolves from the
 * current session at each call, so it needs a started level.
 */
#pragma once

#include "driver/puzzle_access.h"
#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "runtime/format.h"
#include "runtime/preferences.h"
#include "support/scenario.h"

namespace Mahjong {

/// Answers the puzzle's questions in place of their popups. The win screen and the retry question stay open for good,
/// so that the session can be looked at after its end.
class ScriptedAnswers : public IMahjongContinueRequest, public IWinScreenRequest {
public:
    // One Request serves both interfaces, since their signatures are the same. It counts the
    // question and returns a task that stays pending until somebody completes Answer.
    struct OpenQuestion : IMahjongRetryRequest, IMahjongExitRequest {
        Task<bool> Request(Ref<SessionResult>, CancellationToken) override {
            ++Asked;
            return Answer.GetTask();
        }

        CompletionSource<bool> Answer;
        int Asked = 0;
    };

    bool Continues = false;
    // Gets one entry for each offer to continue, in the order in which they were made.
    std::vector<MahjongLoseReason> Offers;
    Ref<OpenQuestion> Retry = Make<OpenQuestion>();
    Ref<OpenQuestion> Exit = Make<OpenQuestion>();

    void Register(IMahjongRegister& requests) {
        requests.Register<IMahjongContinueRequest>(this);
        requests.Register<IWinScreenRequest>(this);
        // The retry and exit questions have the same signature as the continue question, so one
        // class could not tell them apart. They are therefore registered as objects of their own.
        requests.Register<IMahjongRetryRequest>(Retry);
        requests.Register<IMahjongExitRequest>(Exit);
    }

private:
    Task<bool> Request(Ref<SessionResult> result, CancellationToken) override {
        Offers.push_back(result->LoseReason);
        return FromResult(Continues);
    }
    Task<MahjongExitType> Request(Ref<SessionResult>, Ref<APICompositeHooks>, CancellationToken) override {
        return _winScreen.GetTask();
    }

    CompletionSource<MahjongExitType> _winScreen;
};

/// Plays small levels in the stand-alone puzzle. A stage is written as letters, each a free tile of one type:
/// "$" is the coin, "@" the clock and "!" the firework.
class PuzzleScenario : public Scenario {
protected:
    struct Rules {
        GameModeType Mode = GameModeType::Classic;
        MahjongLevelOptions Options;
    };

    PuzzleScenario() {
        // The number is written before the program launches. A test that wants another level sets
        // it after this constructor and before it starts the level.
        Start({.Start = DriverOptions::Program::Puzzle,
               .BeforeLaunch = [] { Preferences::SetInt("mock_level_number", 20); }});
    }

    static std::string TypeOfLetter(char letter) {
        // Plain letters count up from "Type 2", so A is 2, B is 3 and L is 13. The special signs
        // are looked up first, as the subtraction would give them a negative number.
        const std::map<char, int> special{{'$', 24}, {'@', 41}, {'!', 42}};
        return Format("Type {0}", special.contains(letter) ? special.at(letter) : letter - 'A' + 2);
    }

    static Ref<MahjongStage> StageOf(std::string_view letters) {
        const auto stage = Make<MahjongStage>();
        auto& tiles = stage->Level.chipsLocations;
        for (const char letter : letters) {
            // Seven tiles make a line. The ninth tile has index 8, so it gets cell (1, 1) and
            // stands at (-3, 4.35).
            const Vec2 cell(Count(tiles) % 7, Count(tiles) / 7);
            const std::string guid = Format("t{0}", tiles.size());
            tiles.push_back(
                {Vec2(-4.5f, 5.8f) + cell * Vec2(1.5f, -1.45f), 0, AssignedType{guid, TypeOfLetter(letter)}, {guid}});
        }
        return stage;
    }

    /// Returns while the first stage opens.
    void Load(const std::vector<std::string>& stages, const Rules& rules) {
        const auto level = Make<MahjongLevel>();
        level->GameMode = rules.Mode;
        level->LevelOptions = rules.Options;
        for (const std::string& letters : stages)
            level->Stages.push_back(StageOf(letters));
        StartLevel(*_driver, "L5", ToJsonText(level));
        // Comes after the start because the register belongs to the session. A fixture that calls
        // StartLevel itself, without this step, keeps the real popups.
        AnswerByScript();
    }
    void AnswerByScript() {
        _answers = Make<ScriptedAnswers>();
        _answers->Register(*InSession<IMahjongRegister>());
    }
    void Open(const std::string& letters) { Open({letters}, {}); }
    void Open(const std::vector<std::string>& stages, const Rules& rules) {
        Load(stages, rules);
        AwaitTurn();
    }

    template <class T>
    static Ref<T> InSession() {
        return PuzzleSession()->Resolve<T>();
    }
    static bool IsTurnOpen() { return InSession<IFieldManager>()->Input().IsPickPending(); }
    void AwaitTurn() { Await("a turn", &IsTurnOpen); }
    void AwaitResult(SessionResultType type) {
        Await("the result " + ToString(type), [type] { return PuzzleResult()->ResultType == type; });
    }

    /// Taps a free tile of each letter, and answers the last.
    Handle<IChip> Take(std::string_view letters) {
        Handle<IChip> tile;
        for (const char letter : letters) {
            // The field is read anew for each letter, as the tap before may have changed it. There
            // is no wait between taps, and an empty string returns a null tile.
            const ChipList tiles = TilesOnField();
            const auto found = std::ranges::find_if(tiles, [letter](const Handle<IChip>& candidate) {
                return candidate->Type == TypeOfLetter(letter) && !candidate->Overlap();
            });
            if (found == tiles.end())
                throw std::runtime_error(std::string("No tile is free for ") + letter);
            tile = *found;
            _driver->TapAt(TapPointOf(*tile));
        }
        return tile;
    }
    static bool Use(BoosterType booster) { return InSession<IBoosterManager>()->TryActivate(booster); }

    static std::string LettersOf(const ChipList& tiles) {
        std::string letters;
        for (const Handle<IChip>& tile : tiles) {
            // A type outside this list adds no letter, so the text can be shorter than the list of
            // tiles.
            for (const char letter : std::string_view("ABCDEFGHIJKL$@!")) {
                if (TypeOfLetter(letter) == tile->Type)
                    letters += letter;
            }
        }
        return letters;
    }
    static std::string Row() { return LettersOf(InSession<IChipCollector>()->Hand()); }

    static testing::AssertionResult IsAt(const Handle<IChip>& tile, Vec2 place) {
        if (glm::distance(tile->Position(), place) < 0.01f)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "It is at " << tile->Position().x << ", " << tile->Position().y;
    }
    static testing::AssertionResult RowIsAtRest() {
        int slot = 0;
        for (const Handle<IChip>& tile : InSession<IChipCollector>()->Hand()) {
            // The slot number has already moved on when the message is built, so the message
            // counts from one: a misplaced first tile is reported in slot 1. An empty row counts
            // as at rest.
            if (auto placed = IsAt(tile, InSession<ISlotsHandler>()->Points()[slot++]->Position()); !placed)
                return placed << " in slot " << slot;
        }
        return testing::AssertionSuccess();
    }

    Ref<ScriptedAnswers> _answers;
};

}
