#pragma once

#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {
class INakamaCommunicationService;
class IServerGlobalLoginService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class DeleteAccountService;
class DeletePrefsService;

/// Deletes the server's copy of the progress, or the server account and signs out of it everywhere, when a tool asks.
/// It leaves the preferences and the files as they are, and the game running.
class ServerDebugService final : public IInitializable {
public:
    void Initialize() override;
    /// The account deletion that "Delete all" runs too: the call, then the sign-out.
    Task<> DeleteAccount();

private:
    Task<> DeleteRemotePrefs();

    Inject<DeleteAccountService> _deleteAccountService;
    Inject<DeletePrefsService> _deletePrefsService;
    Inject<Server::INakamaCommunicationService> _nakama;
    Inject<Server::IServerGlobalLoginService> _login;
};

}
