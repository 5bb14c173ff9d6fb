#include "fuzz/visit.h"

#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/chip_collector.h"

namespace Pelagrin::Fuzz {

namespace {

DriverOptions Seeded(DriverOptions options, Random& random) {
    options.Seed = random.NextBits();
    // Not the shipped server's address, where a local game server may run: a case forked from a process that spoke
    // to it cannot, and the results would hang on what else runs on the machine. Here every call is refused at once.
    if (options.Server.empty())
        options.Server = "127.0.0.1:9";
    return options;
}

bool MatchesTheRow(const Handle<Mahjong::IChip>& tile) {
    return std::ranges::any_of(PuzzleSession()->Resolve<Mahjong::IChipCollector>()->Hand(),
                               [&](const Handle<Mahjong::IChip>& taken) { return taken->Type == tile->Type; });
}

}

Visit::Visit(DriverOptions options, Random& random) : Game(Seeded(std::move(options), random)), _random(random) {
    _watchdog.ExpectsDamage = true;
}

void Visit::MakeMoves(int count) {
    for (int move = 0; move < count && Game.WaitUntil([] { return !TakeableTiles().empty(); }, 3); ++move) {
        if (_random.Range(0, 6) == 0)
            PuzzleSession()->Resolve<Mahjong::IBoosterManager>()->TryActivate(_random.Pick(Boosters));
        else
            TakeATile();
        Pause(0.15);
    }
}

void Visit::TakeATile() {
    Mahjong::ChipList tiles = TakeableTiles();
    _random.Shuffle(tiles);
    const auto matching = std::ranges::find_if(tiles, &MatchesTheRow);
    Game.TapAt(TapPointOf(matching == tiles.end() ? *tiles.front() : **matching));
}

void Visit::Tap(const std::string& path) {
    _visitor.Reach(path, [&] { return _visitor.TryTap(path); });
    Pause(1.5);
}

void Visit::LookAround(int taps) {
    for (int tap = 0; tap < taps; ++tap) {
        if (const std::vector<VisibleNode> controls = TappableControls(); !controls.empty())
            Game.TapAt(_random.Pick(controls).Bounds.Center());
        Pause(0.8);
    }
}

void Visit::Pause(double seconds) {
    Game.Wait(seconds);
    Game.BuildFrame();
}

}
