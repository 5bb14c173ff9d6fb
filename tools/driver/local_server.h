#pragma once

#include "runtime/files.h"

#include <sys/types.h>

namespace Pelagrin {

/// The local game server, the program beside this one, on a free port and with a data folder of its own.
/// It takes the unsigned test identities of the desktop's sign-in stand-ins. It may be stopped and started again, on
/// the same port and with the same data, as a server that goes down for a while.
class LocalServer {
public:
    /// `tokenExpirySeconds` shortens the life of its session tokens from the server's own default.
    explicit LocalServer(int tokenExpirySeconds = 0);
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer() { Stop(); }

    void Start();
    /// Kills it at once, as a crash would, or asks it to finish.
    void Stop(bool abruptly = false);
    bool IsRunning() const { return _process != 0; }
    /// The process, for a kill from another thread, which `Stop` then completes.
    pid_t Id() const { return _process; }

    /// "127.0.0.1:PORT".
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port); }
    std::filesystem::path Database() const { return _folder.Path() / "data" / "pelagrin.db"; }

    int Port = 0;
    const std::string Key = "scenario-server-key";

private:
    /// Found once: a later start still finds it when this program's own file has been rebuilt in the meantime.
    std::filesystem::path _program;
    int _tokenExpirySeconds = 0;
    Files::TemporaryFolder _folder;
    pid_t _process = 0;
};

}
