#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::SoundSystem {

/// Binds the sound services, with the sounds of every SoundsConfig asset. Needs the pool system.
struct SoundSystemInstaller {
    static void Install(Container& container);
};

}
