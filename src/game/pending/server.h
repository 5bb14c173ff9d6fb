#pragma once

#include "game/features/server/login_popup_rule.h"

/// What the account does not offer yet: the sign-in popup.
namespace Pelagrin::Game::Features::Server {

class PendingLoginPopupRule final : public ILoginPopupRule {
public:
    bool IsSignInAvailable() const override { return false; }
    Task<bool> StartLoginPopupFlow() override { return FromResult(false); }
};

}
