#pragma once

#include "runtime/container.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

class ILoginPopupRule : public virtual Object {
public:
    /// While it is not, the menu does not offer to save the progress.
    virtual bool IsSignInAvailable() const = 0;
    /// Answers whether the account has changed.
    virtual Task<bool> StartLoginPopupFlow() = 0;
};

/// Binds the rule of the menu's sign-in popup.
void InstallLoginPopupRule(Container& container);

}
