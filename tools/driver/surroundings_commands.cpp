#include "driver/command.h"
#include "driver/driver.h"
#include "driver/local_server.h"
#include "game/launch.h"
#include "platform/platform_settings.h"
#include "runtime/container.h"

namespace Pelagrin {

namespace {

Platform::PlatformSettings& Settings() {
    return *Game::InnermostContainer()->Resolve<Platform::PlatformSettings>();
}

/// `network off` as when the phone loses its connection, `network on` when it comes back; `network` answers which.
Json Network(Driver&, CommandArguments& arguments) {
    using enum Platform::NetworkReachability;
    if (!arguments.IsEmpty()) {
        const std::string what = arguments.Word();
        if (what != "on" && what != "off")
            throw std::invalid_argument("The network is on or off, not " + what);
        Settings().Reachability = what == "on" ? ReachableViaLocalAreaNetwork : NotReachable;
    }
    return Json::Object({{"online", Settings().Reachability != NotReachable}});
}

/// The game server that `--local-server` started: `server stop` asks it to finish, `server kill` ends it at once, as
/// a crash would, and `server start` brings it back on the same port and data. `server` answers whether it runs.
Json Server(Driver& driver, CommandArguments& arguments) {
    LocalServer* server = driver.OwnServer();
    if (!server)
        throw std::logic_error("The driver runs no server of its own: start it with --local-server");
    if (!arguments.IsEmpty()) {
        const std::string what = arguments.Word();
        if (what == "stop" || what == "kill")
            server->Stop(what == "kill");
        else if (what == "start")
            server->Start();
        else
            throw std::invalid_argument("No server command " + what);
    }
    return Json::Object({{"running", server->IsRunning()}});
}

const DriverCommand commands[] = {{"network", &Network}, {"server", &Server}};

}

}
