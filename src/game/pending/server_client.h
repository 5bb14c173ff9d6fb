#pragma once

#include "core/extensions/container_extensions.h"
#include "runtime/task.h"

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

class INakamaService : public virtual Object {
public:
    /// The answer's text; none, or empty text, when the call did not get through.
    virtual Task<std::optional<std::string>> CallRpc(std::string id, std::string payload) {
        return FromResult<std::optional<std::string>>({});
    }
    virtual Task<> UpdateProfile(std::string location, std::optional<std::string> newNickname) { return {}; }
};

/// The language that goes into the player's metadata.
class ILanguageProvider : public virtual Object {
public:
    virtual std::string GetCurrentSystemLanguage() const = 0;
};

struct NakamaInstaller {
    static void Install(Container& container) { InstallService<INakamaService>(container); }
};

}
