#pragma once

#include "runtime/container.h"

namespace Mahjong::Tutorial {

/// For a session's container.
struct TutorialInstaller {
    static void Install(Container& container);
};

}
