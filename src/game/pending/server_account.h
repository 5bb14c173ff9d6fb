#pragma once

#include "runtime/task.h"

/// Nobody can sign in yet, so there is no account to update.
namespace Pelagrin::Game::Features::Server {

class NakamaService final : public virtual Object {
public:
    Task<> UpdateProfile(std::string /*location*/, std::optional<std::string> /*newNickname*/) { return {}; }
};

}
