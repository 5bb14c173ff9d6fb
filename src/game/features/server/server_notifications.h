#pragma once

#include "runtime/task.h"

/// What the server has left for the player: compensations, and the deletion of the account.
namespace Pelagrin::Game::Features::Server {

class ServerCompensationRule : public virtual Object {
public:
    virtual Task<> RetrieveNotifications() = 0;
};

class AccountDeletionRule : public virtual Object {
public:
    virtual Task<> RetrieveNotifications() = 0;
};

}
