#include "driver/command.h"
#include "driver/driver.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "game/launch.h"
#include "puzzle/api/progress.h"
#include "runtime/task.h"

namespace Pelagrin {

namespace {

/// A restart would hide a leak, so there is none between the levels whose footprints are compared.
constexpr int FirstMeasuredLevel = 20;
constexpr int LastMeasuredLevel = 200;
constexpr int DefaultLevelsPerFootprint = 20;
/// The hearts are used up in level 6, and again after every so many.
constexpr int FirstLevelOfBadLuck = 6;
constexpr int LevelsPerBadLuck = 17;
constexpr int MostAttempts = 150;

/// Plays level after level as a person would, mishaps included.
class Tour {
public:
    Tour(Driver& driver, int levelsPerFootprint) : _driver(driver), _levelsPerFootprint(levelsPerFootprint) {}

    Json Run(int levels);

private:
    void PassLevel(int number);
    void UseUpHearts(int number);
    void MeetMishap(int number);
    void PlayWell();
    void Lose();
    void UseBooster();
    void Leave();
    void Restart();
    void MeasureFootprint();

    Driver& _driver;
    int _levelsPerFootprint;
    Random _random{Random::Shared().NextBits()};
    Watchdog _watchdog{_driver};
    Visitor _visitor{_driver, _watchdog, _random};
    Json _footprints = Json::Array();
};

Json Tour::Run(int levels) {
    _visitor.ReachTurn();
    for (int number = LevelsPassed() + 1, last = LevelsPassed() + levels; number <= last; ++number) {
        if (number % LevelsPerBadLuck == FirstLevelOfBadLuck)
            UseUpHearts(number);
        PassLevel(number);
    }

    Json tutorials = Json::Array();
    for (const auto tutorial : Game::InnermostContainer()->Resolve<Mahjong::IMahjongProgress>()->ViewedTutorials())
        tutorials.Push(ToString(tutorial));
    Json report = _watchdog.Report();
    report.Members().insert(report.Members().end(),
                            {{"passed", LevelsPassed()}, {"tutorials", tutorials}, {"footprints", _footprints}});
    return report;
}

void Tour::PassLevel(int number) {
    if (LevelsPassed() < number)
        MeetMishap(number);
    for (int attempt = 0; LevelsPassed() < number; ++attempt) {
        if (attempt == MostAttempts)
            _watchdog.Fail("the level cannot be won");
        PlayWell();
        _visitor.Reach("a turn", [number] { return LevelsPassed() >= number || !TakeableTiles().empty(); });
    }
    if (number % _levelsPerFootprint == 0)
        MeasureFootprint();
    _visitor.ReachTurn();
}

void Tour::UseUpHearts(int number) {
    // The heart for the level in play is already taken. While hearts are unlimited there is no end to them.
    for (int left = SavedHearts(); left >= 0 && LevelsPassed() < number; --left) {
        Leave();
        _visitor.ReachTurn();
    }
}

void Tour::MeetMishap(int number) {
    const int mishap = _random.Range(0, 10);
    if (mishap == 0 && (number <= FirstMeasuredLevel || number > LastMeasuredLevel))
        Restart();
    else if (mishap == 1)
        Leave();
    else if (mishap <= 3)
        Lose();
    else if (mishap <= 6)
        UseBooster();
    _visitor.Reach("a turn", [number] { return LevelsPassed() >= number || !TakeableTiles().empty(); });
}

void Tour::PlayWell() {
    const PlayResult result = PlayLevel(_driver);
    _watchdog.Note(std::string(ToString(result)));
    if (result == PlayResult::stuck)
        _watchdog.Fail("the level has come to a standstill");
}

void Tour::Lose() {
    _watchdog.Note("play carelessly");
    for (Mahjong::ChipList tiles; !(tiles = TakeableTiles()).empty(); _driver.Wait(0.3))
        _driver.TapAt(TapPointOf(*_random.Pick(tiles)));
}

void Tour::UseBooster() {
    PlayMoves(_driver, _random.Range(1, 15));
    _visitor.TryTap("BoosterPanel/" + std::string(ToString(_random.Pick(Boosters))));
    _driver.Wait(1);
}

void Tour::Leave() {
    PlayMoves(_driver, _random.Range(0, 5));
    for (const std::string_view path : {"SettingsColumn/Gear", "SettingsColumn/Exit"}) {
        _visitor.TryTap(path);
        _driver.Wait(0.7);
    }
}

void Tour::Restart() {
    PlayMoves(_driver, _random.Range(0, 15));
    _watchdog.Note("restart");
    _driver.Restart();
    _visitor.ReachTurn();
}

void Tour::MeasureFootprint() {
    const auto offersPlay = [] { return Visitor::CanTap("GoMahjongButton/Play"); };
    do {
        _visitor.Reach("the main screen", offersPlay);
        _driver.Wait(15);
    } while (!offersPlay());
    _footprints.Push(Json::Object({{"level", LevelsPassed()},
                                   {"objects", Object::LiveCount()},
                                   {"tasks", LiveTaskCount()},
                                   {"rss_mb", std::round(ResidentMegabytes() * 1000) / 1000}}));
}

/// `tour LEVELS [EVERY]`: the footprints come after every EVERY-th level, by default every twentieth.
Json RunTour(Driver& driver, CommandArguments& arguments) {
    const int levels = RoundToInt(arguments.Number());
    const int every = arguments.IsEmpty() ? DefaultLevelsPerFootprint : std::max(RoundToInt(arguments.Number()), 1);
    return Tour(driver, every).Run(levels);
}

const DriverCommand tour("tour", &RunTour);

}

}
