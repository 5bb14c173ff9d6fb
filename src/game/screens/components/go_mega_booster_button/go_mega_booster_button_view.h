#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Screens::Components {

/// The main screen's mega booster button. Nothing shows one yet.
class IGoMegaBoosterButtonView : public IView<> {
public:
    virtual Task<> DoPunchScale() = 0;
};

}
