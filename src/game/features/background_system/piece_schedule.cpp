/*
 * Answers which levels bring a piece, from a list that the constructor shifts and clamps once.
 * Both queries look for the first listed level above the given one, then go on past the end in
 * steps of _gap.
 */
#include "game/features/background_system/piece_schedule.h"

#include <algorithm>

#include "runtime/collections.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

/// As good as never, and still small enough to count on from.
constexpr int FarthestLevel = 10'000'000;

PieceSchedule::PieceSchedule(std::vector<int> levels, int shift) : _levels(std::move(levels)) {
    for (int& level : _levels)
        level = std::clamp(Saturating::Add(level, shift), -FarthestLevel, FarthestLevel);
    if (_levels.size() >= 2)
        _gap = std::max(_levels.back() - _levels[_levels.size() - 2], 1);
}

int PieceSchedule::LatestUpTo(int level) const {
    const auto above = std::ranges::upper_bound(_levels, level);
    if (above == _levels.begin())
        return 0;
    // Listed levels 5, 10 and 20 have a gap of 10: level 37 gives 37 - 17 % 10 = 30, and level 12
    // gives 10.
    return above == _levels.end() ? level - (level - _levels.back()) % _gap : *std::prev(above);
}

std::vector<int> PieceSchedule::After(int level, int count) const {
    std::vector<int> next(std::ranges::upper_bound(_levels, level), _levels.end());
    while (Count(next) < count)
        next.push_back((next.empty() ? level : next.back()) + _gap);
    next.resize(count);
    return next;
}

}
