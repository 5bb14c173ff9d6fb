#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::BubbleAdvertising {

/// Floats an advertisement bubble over the main screen when one is due.
class BubbleAdsRule : public virtual Object {
public:
    virtual Task<> MainScreenRefreshed() = 0;
};

}
