#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/task.h"

/// No solo event runs yet.
namespace Pelagrin::Game::Features::Events {

class SoloBasicEventRule : public virtual Object {
public:
    virtual bool CanGiveEventRewardOrShowPopup() { return false; }
    virtual Task<> TryShowSoloEvent(CancellationToken) { return {}; }
    virtual Task<> TryAnimateResources(CancellationToken) { return {}; }
    virtual void UpdateProgressAfterSkip() {}
};

struct SoloBasicEventInstaller {
    static void Install(Container& container) { InstallService<SoloBasicEventRule>(container); }
};

}
