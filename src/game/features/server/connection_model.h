#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

struct ServerSession {
    std::string UserId;
};

/// The session with the game server, while there is one.
struct ConnectionModel {
    static inline std::optional<ServerSession> Session;

    /// Will refresh the session first.
    static Task<bool> IsLoggedIn() { return FromResult(Session.has_value()); }
};

}
