#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features::Server {

class SafePrefsDeleteService : public virtual Object {
public:
    /// Wipes the preferences and the local save, except the sign-in keys.
    virtual void DeleteAllPrefsWithExceptions() = 0;
};

}
