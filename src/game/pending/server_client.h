#pragma once

#include "game/features/server/nakama_service.h"

/// The game server's client, with no server behind it: it answers as it would offline.
namespace Pelagrin::Game::Features::Server {

/// The server answered with an error.
struct ApiResponseException : std::runtime_error {
    using runtime_error::runtime_error;

    int StatusCode = 0;
};

/// Answers whether a server took the sign-in.
inline Task<bool> AuthenticateDevice(std::string deviceId) {
    return FromResult(false);
}

class PendingNakamaService final : public INakamaService {
public:
    Task<std::optional<std::string>> CallRpc(std::string, std::string) override {
        return FromResult<std::optional<std::string>>({});
    }
    Task<> UpdateProfile(std::string, std::optional<std::string>) override { return {}; }
};

}
