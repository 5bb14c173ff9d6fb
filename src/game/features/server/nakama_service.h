#pragma once

#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

/// The game's calls to its server.
class INakamaService : public virtual Object {
public:
    /// The answer's text; none, or empty text, when the call did not get through.
    virtual Task<std::optional<std::string>> CallRpc(std::string id, std::string payload) = 0;
    virtual Task<> UpdateProfile(std::string location, std::optional<std::string> newNickname) = 0;
};

}
