#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

/// Blocks the screen while a purchase runs.
class ILoaderOverlayView : public IView<> {};

}
