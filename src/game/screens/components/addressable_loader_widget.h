#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Screens::Components {

/// A spinner over everything, for a download that keeps the player waiting.
class IAddressableLoaderWidgetView : public IView<> {};

}
