#pragma once

#include "runtime/task.h"

/// There is no game server to sign in to yet, so there is never a session.
namespace Pelagrin::Game::Features::Server {

struct ServerSession {
    std::string UserId;
};

struct ConnectionModel {
    static inline std::optional<ServerSession> Session;

    /// Will refresh the session first.
    static Task<bool> IsLoggedIn() { return FromResult(Session.has_value()); }
};

class ILoginPopupRule : public virtual Object {
public:
    /// While it is not, the menu does not offer to save the progress.
    virtual bool IsSignInAvailable() const { return false; }
    /// Answers whether the account has changed.
    virtual Task<bool> StartLoginPopupFlow() { return FromResult(false); }
};

}
