#pragma once

#include "runtime/inject.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IProgressService;
class IPurchasesProgress;
}

namespace Pelagrin::Game::Features::Server {

class SafePrefsDeleteService : public virtual Object {
public:
    /// Wipes the preferences and the local save, except the sign-in keys.
    virtual void DeleteAllPrefsWithExceptions() = 0;
};

/// Wipes the preferences and the local save, and writes back the sign-in keys.
class ServerSafePrefsDeleteService final : public SafePrefsDeleteService {
public:
    void DeleteAllPrefsWithExceptions() override;

private:
    Inject<ProgressSystem::IProgressService> _progressService;
    InjectLazy<ProgressSystem::IPurchasesProgress> _purchases;
};

}
