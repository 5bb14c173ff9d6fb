#pragma once

#include "game/features/server/login_popup_rule.h"
#include "game/features/server/server_notifications.h"

/// What the account does not offer yet: the sign-in popup and the notifications.
namespace Pelagrin::Game::Features::Server {

class PendingServerCompensationRule final : public ServerCompensationRule {
public:
    Task<> RetrieveNotifications() override { return {}; }
};

class PendingAccountDeletionRule final : public AccountDeletionRule {
public:
    Task<> RetrieveNotifications() override { return {}; }
};

class PendingLoginPopupRule final : public ILoginPopupRule {
public:
    bool IsSignInAvailable() const override { return false; }
    Task<bool> StartLoginPopupFlow() override { return FromResult(false); }
};

}
