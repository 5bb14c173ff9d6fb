#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Services {

/// Finds out whether the internet is really usable. No probe fails, and nothing is remembered between calls.
struct NetworkConnection {
    static constexpr int NETWORK_NOT_REACHABLE_DELAY_MS = 1000;

    /// What the device claims.
    static bool IsReachable();
    /// Asks a public web site and then the game server. With no probe address set, the device's claim stands.
    static Task<bool> CheckNetworkAvailable();
    static Task<bool> CheckGoogleRemoteRequest();
    static Task<bool> CheckNakamaRemoteRequest();
};

}
