/*
 * Gets through the game by reading the screen: it lists what can be tapped, picks at random, taps
 * through the driver and lets a short time pass. Until a tile can be taken it works on buttons,
 * and after that it takes tiles or tries boosters. Its choices all draw on the one random source
 * handed in.
 */
#include "fuzz/visitor.h"

#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/input/hit_test.h"
#include "engine/render/camera.h"
#include "game/launch.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "runtime/strings.h"

namespace Pelagrin::Fuzz {

using Mahjong::ChipList;
using Mahjong::IChip;

namespace {

// Empty without a session and also while no pick is pending, so callers can poll it at any time. A
// tile stays only if nothing overlaps it and the topmost hit at its own point leads back to it.
ChipList TilesToTake() {
    const Ref<Container> session = PuzzleSession();
    if (!session || !session->Resolve<Mahjong::IFieldManager>()->Input().IsPickPending())
        return {};
    const HitTest hits;
    ChipList tiles = TilesOnField();
    std::erase_if(tiles, [&](const Handle<IChip>& tile) {
        const Handle<Node> hit = tile->Overlap() ? nullptr : hits.TopmostAt(ScreenPointOf(tile->Root()));
        return !hit || hit->GetComponentInParent<IChip>() != tile;
    });
    return tiles;
}

bool MatchesTheRow(const Handle<IChip>& tile) {
    return std::ranges::any_of(PuzzleSession()->Resolve<Mahjong::IChipCollector>()->Hand(),
                               [&](const Handle<IChip>& taken) { return taken->Type == tile->Type; });
}

bool IsPlayButton(const VisibleNode& node) {
    return node.Path.ends_with("/Play");
}

}

void Visitor::ReachALevel() {
    constexpr int MostTaps = 100;
    constexpr int TapsBeforeARest = 25;

    for (int taps = 1; TilesToTake().empty(); ++taps) {
        // Tap 100 is still made and the throw comes at 101, after the clock has moved on four
        // days, at taps 25, 50, 75 and 100.
        if (taps > MostTaps) {
            const Game::GameStatus status = Game::DescribeGame();
            throw std::runtime_error("no level can be reached from " + status.State + ": " + Join(", ", status.Views));
        }
        // Having no hearts is a state like any other, as long as they come back.
        if (taps % TapsBeforeARest == 0)
            Clock::Advance(TimeSpan::FromDays(1));
        TapAButton(true);
    }
}

void Visitor::MakeMoves(int count) {
    // Ends early, without an error, once three seconds bring no tile to take. A booster that does
    // not activate still counts as a move.
    for (int move = 0; move < count && _driver.WaitUntil([] { return !TilesToTake().empty(); }, 3); ++move) {
        if (_random.Range(0, 6) == 0) {
            const auto booster = _random.Pick(EnumValues<Mahjong::BoosterType>());
            PuzzleSession()->Resolve<Mahjong::IBoosterManager>()->TryActivate(booster);
        } else {
            ChipList tiles = TilesToTake();
            _random.Shuffle(tiles);
            // After the shuffle the first match is a random one. The loop's condition has just
            // seen a tile, which front() relies on.
            const auto matching = std::ranges::find_if(tiles, &MatchesTheRow);
            _driver.TapAt(TapPointOf(matching == tiles.end() ? *tiles.front() : **matching));
        }
        Pause(0.15);
    }
}

void Visitor::LookAround(int taps) {
    for (int tap = 0; tap < taps; ++tap)
        TapAButton(false);
}

void Visitor::TapAButton(bool wantsToPlay) {
    std::vector<VisibleNode> buttons = VisibleNodes();
    std::erase_if(buttons, [&](const VisibleNode& node) {
        return !node.Tappable || node.Target->GetComponentInParent<IChip>() || (IsPlayButton(node) && !wantsToPlay);
    });
    _random.Shuffle(buttons);
    if (wantsToPlay && _random.Range(0, 2) == 0)
        std::ranges::stable_partition(buttons, [](const VisibleNode& node) { return node.Path.ends_with("/Close"); });
    // The later partition wins, and both keep the shuffled order within a group: Shop, Close, Play
    // becomes Close, Shop, Play and then Play, Close, Shop.
    std::ranges::stable_partition(buttons, &IsPlayButton);
    _driver.TapAt(buttons.empty() ? Vec2(540, 960) : buttons.front().Bounds.Center());
    Pause(0.8);
}

void Visitor::Pause(double seconds) {
    _driver.Wait(seconds);
    _driver.BuildFrame();
}

}
