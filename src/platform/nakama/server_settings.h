#pragma once

#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Platform::Nakama {

/// A developer's account for one sign-in method: what the debug sign-in signs in with, in place of the method's
/// own dialog. `Id` is the method's identity token.
struct CheatAccount {
    std::string Id;
    /// "Google", "Apple": the method's name.
    std::string LoginServiceName;

    FIELDS(Id, LoginServiceName);
};

/// Where the game server is and the key that opens its sign-in: assets/platform/server.json, which names the local
/// server. A build for players ships that file with the production cluster's address and key.
class ServerSettings : public virtual Object {
public:
    static constexpr const char* File = "platform/server.json";

    /// Reads the file strictly: a member it does not know is an error, so a misspelt setting cannot pass unseen.
    static Ref<ServerSettings> Load();

    /// "http" or "https"; the realtime socket follows with "ws" or "wss".
    std::string Scheme;
    std::string Host;
    int Port = 0;
    /// Sent as the user name of basic authentication when signing in. It is no password: every copy of the game
    /// carries it. Still it is never logged.
    std::string ServerKey;
    /// How long a call may take, from the connection to the answer, its tries again included.
    float TimeoutSeconds = 15;
    /// For the debug sign-in only; never logged.
    std::vector<CheatAccount> CheatAccounts;

    bool IsSecure() const { return Scheme == "https"; }
    /// "http://127.0.0.1:7350", for log lines.
    std::string Address() const;
    /// Throws `std::invalid_argument` with what is wrong.
    void Check() const;

    FIELDS(Scheme, Host, Port, ServerKey, TimeoutSeconds, CheatAccounts);
};

}
