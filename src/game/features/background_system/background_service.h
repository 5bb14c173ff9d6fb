#pragma once

#include "core/resource_system/resource_case.h"
#include "game/components/rewards/reward_box.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

/// Which levels bring a piece, which background the pieces go to, and what a finished one pays.
class IBackgroundSystemService : public virtual Object {
public:
    virtual int GetMaximumPuzzlesCount() const = 0;
    /// 0 when the progress names no background of the list.
    virtual int GetBackgroundIndex() const = 0;
    /// The pieces that the level passed last gives: 1 or 0.
    virtual int GetCalculatePuzzleCount() const = 0;
    /// The latest piece level that the player has reached, or 0.
    virtual int GetNearestPuzzleLevel() const = 0;
    /// The levels of the three slots. A background without pieces gives up those that the player has passed.
    virtual std::vector<int> GetNearestNumbers() = 0;
    /// For finishing the current background, or the one before it.
    virtual std::pair<Core::ResourceSystem::ResourceBundle, Components::RewardBoxData>
    GetRewards(bool previous) const = 0;
};

/// Both are heard on the next tick.
namespace BackgroundSignals {
struct BackgroundChanged {};
/// A won piece has landed in its slot.
struct PuzzleClaimed {};
}

struct BackgroundSystemInstaller {
    static void Install(Container& container);
};

}
