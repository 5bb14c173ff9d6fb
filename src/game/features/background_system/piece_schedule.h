#pragma once

#include <vector>

namespace Pelagrin::Game::Features::BackgroundSystem {

/// The levels that bring a piece: an ascending list, which goes on for ever by repeating its last gap.
class PieceSchedule {
public:
    /// `shift` is added to every level. A list without a positive last gap goes on level by level.
    PieceSchedule(std::vector<int> levels, int shift);

    /// The largest piece level that is not above `level`, or 0.
    int LatestUpTo(int level) const;
    /// The next `count` piece levels above `level`. Beyond the list they are counted from `level` itself.
    std::vector<int> After(int level, int count) const;

private:
    std::vector<int> _levels;
    int _gap = 1;
};

}
