#pragma once

#include "platform/nakama/client.h"
#include "platform/nakama/socket.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

/// The game's one client of its server, and the session with it while there is one.
struct ConnectionModel {
    static constexpr const char* CONNECTION_MODEL_USER_ID_KEY = "ConnectionModelUserId";

    /// None until the server settings are read, and when they can't be: the game then plays offline.
    static inline Ref<Platform::Nakama::Client> Client;
    static inline Ref<Platform::Nakama::Session> Session;
    /// The realtime socket to the same server, made with the first listener of the server's notifications.
    static inline Ref<Platform::Nakama::Socket> Socket;
    /// Each check that finds the session usable raises `OnSessionConnected` twice; one that does not, the other.
    static inline Event<> OnSessionConnected;
    static inline Event<> OnSessionDisconnected;

    /// Refreshes the session first: true while the server still takes it.
    static Task<bool> IsLoggedIn();
    /// The signed-in user, or the empty text.
    static std::string UserId() { return Session ? Session->UserId() : std::string(); }
};

}
