#pragma once

#include "game/screens/core/core_names.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Screens::Core {

/// Bind one to hear of each return to the main screen, once it has slid in.
class IMainScreenHooks : public virtual Object {
public:
    /// Also at start-up.
    virtual void MainScreenShownAfterMahjong() = 0;
    virtual void MainScreenShownAfterStory() = 0;
};

/// Bind one to put something on the main screen.
class IMainScreenPartsFactory : public virtual Object {
public:
    /// Makes or refreshes the part. It is called several times in each visit.
    virtual Task<> MainScreenCreated(bool spawnWithoutShowAnimation) = 0;
};

}
