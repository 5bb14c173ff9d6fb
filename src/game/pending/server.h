#pragma once

#include "game/features/server/login_popup_rule.h"
#include "game/features/server/server_notifications.h"
#include "game/features/server/version_conflict_check_service.h"

/// What the account does not offer yet: the sign-in popup, the version check while playing and the notifications.
namespace Pelagrin::Game::Features::Server {

class PendingVersionConflictCheckService final : public VersionConflictCheckService {
public:
    bool ShouldCheckVersionConflict() override { return false; }
    Task<VersionConflictResponse> CheckVersionConflict() override { return FromResult(VersionConflictResponse::Ok); }
};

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
