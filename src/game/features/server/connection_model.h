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
    /// Signs in again, silently, after the server refused the session it is given, and settles whether another
    /// session is current then. The login service sets it while it lives.
    static inline Callback<Ref<Platform::Nakama::Session>, CompletionSource<bool>> SignInAgain;

    /// Refreshes the session first: true while the server still takes it, or took the new sign-in that its refusal
    /// brought.
    static Task<bool> IsLoggedIn();
    /// Whether the server refused the session or its refresh: a node that was restarted has forgotten its sessions.
    static bool IsSessionRefused(const std::exception& error);
    /// After the server refused `refused`: one new sign-in with the methods signed in, shared by every call that met
    /// the same refusal. True when another session of the same user is current at its end.
    static Task<bool> Renew(Ref<Platform::Nakama::Session> refused);
    /// The signed-in user, or the empty text.
    static std::string UserId() { return Session ? Session->UserId() : std::string(); }
};

}
