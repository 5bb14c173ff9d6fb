#pragma once

#include "runtime/container.h"

namespace Mahjong::Mechanics {

/// For a session's container: the blockers, the slot mechanics, the mechanic actions and the hub that feeds them.
struct MechanicsInstaller {
    static void Install(Container& container);
};

}
