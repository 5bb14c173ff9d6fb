#pragma once

namespace Pelagrin::Core {}

// Among the screens, `Core::` finds their own namespace first. This lets it reach the core layer as well.
namespace Pelagrin::Game::Screens::Core {
using namespace Pelagrin::Core;
}
