#pragma once

#include "runtime/container.h"
#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

/// Where a sign-in or sign-out left the device: on its account (`None`), or on another one, with which progress. The
/// other account's progress, as far along as the device's or further, is the one the game goes on from
/// (`ToAccountsProgress`); an account that holds none, or less, takes the device's (`WithDevicesProgress`); and one
/// whose progress could not be compared yet is compared by the start that follows (`Unsettled`). The account signed in
/// may also stay, with a copy fuller than the save that the game goes on from (`ToAccountsFullerCopy`), the save's
/// purchases that it lacks being owed.
ENUM(AccountSwitch, None = 0, ToAccountsProgress = 1, WithDevicesProgress = 2, Unsettled = 3, ToAccountsFullerCopy = 4);

class ILoginPopupRule : public virtual Object {
public:
    /// While it is not, the menu does not offer to save the progress.
    virtual bool IsSignInAvailable() const = 0;
    /// Answers whether, and how, the account has changed.
    virtual Task<AccountSwitch> StartLoginPopupFlow() = 0;
};

/// Binds the rule of the menu's sign-in popup.
void InstallLoginPopupRule(Container& container);

}
