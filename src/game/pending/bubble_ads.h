#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/task.h"

/// No advertisement bubble floats over the main screen yet.
namespace Pelagrin::Game::Features::BubbleAdvertising {

class BubbleAdsRule : public virtual Object {
public:
    virtual Task<> MainScreenRefreshed() { return {}; }
};

struct BubbleAdsInstaller {
    static void Install(Container& container) { InstallService<BubbleAdsRule>(container); }
};

}
