// pelagrin-server: the game server for playing and testing on one machine.

#include "api.h"
#include "backend.h"
#include "crypto.h"
#include "log.h"
#include "lua_runtime.h"
#include "network.h"
#include "runtime/files.h"
#include "store.h"

#include <CLI/CLI.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Pelagrin;
using namespace Pelagrin::Server;

namespace {

fs::path DefaultDataFolder() {
    // An XDG path counts only if it is absolute, as the XDG rules ask; a relative one such as
    // "data" is passed over in favour of HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && fs::path(data).is_absolute())
        return fs::path(data) / "pelagrin-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "pelagrin-server";
    // With neither variable usable, the folder depends on where the server was started.
    return fs::current_path() / "pelagrin-server";
}

/// The token secret: made at the first start, readable only by its owner.
std::string LoadSecret(const fs::path& file) {
    // O_EXCL makes creation and the test for an existing file one step: of two servers starting
    // together only one gets a descriptor, and a secret already there is never overwritten. The
    // mode applies from the moment the file exists.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) {
        const std::string secret = Hex(RandomBytes(32));
        // A short write counts as a failure, and fsync makes sure the secret has reached the disk
        // before it is used to sign.
        const bool written =
            ::write(made, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && ::fsync(made) == 0;
        ::close(made);
        if (!written) {
            // A partial file left behind would be taken for the existing secret at the next start.
            fs::remove(file);
            throw std::runtime_error("Cannot write " + file.string());
        }
        // If the file already existed, open failed with EEXIST, which is the normal case on later
        // starts; other errors end the start.
        LogLine("info", "made a new token secret in " + file.string());
    } else if (errno != EEXIST) {
        throw std::runtime_error("Cannot make " + file.string() + ": " + std::strerror(errno));
    }
    // A new file and an old one both pass through these checks and are read back the same way.
    struct stat status{};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw std::runtime_error(file.string() + " is not a file");
    if (status.st_uid != ::geteuid())
        throw std::runtime_error(file.string() + " belongs to another user");
    // The mask covers the bits of group and others: 0644 & 077 is 044, which calls for tightening,
    // while 0600 & 077 is 0.
    if ((status.st_mode & 077) != 0) {
        ::chmod(file.c_str(), 0600);
        LogLine("warn", file.string() + " was readable by others; it is now readable only by its owner");
    }
    std::string secret = Files::ReadText(file);
    // Drops a line end that an editor may have added, so it does not become part of the key. The
    // cast is needed because isspace is undefined for negative values.
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back())))
        secret.pop_back();
    // Measured after trimming, so an empty file or one of blanks is refused rather than used as a
    // key.
    if (secret.size() < 32)
        throw std::runtime_error(file.string() + " holds no usable secret");
    return secret;
}

/// The number of files the server may open: the hard limit, to which the soft one is raised, since every connection
/// takes one.
std::size_t RaiseFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        throw std::runtime_error(std::string("Cannot read the open-file limit: ") + std::strerror(errno));
    if (limit.rlim_cur != limit.rlim_max) {
        // The change is made on a copy, so that after a refusal `limit` still holds the values
        // really in force, for the message and for the result.
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
        else
            LogLine("warn", fmt::format("cannot raise the open-file limit from {} to {}: {}", limit.rlim_cur,
                                        limit.rlim_max, std::strerror(errno)));
    }
    // An unlimited setting is the largest value of its type; the caller gets the largest int
    // instead, as a number it can calculate with.
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<int>::max() : static_cast<std::size_t>(limit.rlim_cur);
}

}

// Reads the options, builds the server's parts from the bottom up and runs the event loop until a
// signal stops it. Returns 0 after such a stop and 1 when an exception ends the start or the loop.
int main(int argc, char** argv) {
    CLI::App app("The Pelagrin game server, for playing and testing on one machine.", "pelagrin-server");
    unsigned short port = 7350;
    std::string address = "127.0.0.1";
    std::string data;
    // These texts stay empty when an option is not given, which is how the code below knows to
    // look further.
    std::string serverKey;
    std::string httpKey;
    std::string modules;
    Settings settings;
    app.add_option("--port", port, "The port of the HTTP API and the socket; 0 takes a free one")
        ->capture_default_str();
    app.add_option("--address", address, "The address to listen on")->capture_default_str();
    app.add_option("--data", data,
                   "The folder of the data and the token secret (default: the XDG data folder's "
                   "pelagrin-server)");
    app.add_option("--server-key", serverKey,
                   "The key that clients sign in with (default: $PELAGRIN_SERVER_KEY, else \"defaultkey\")");
    app.add_option(
        "--http-key", httpKey,
        "The key of server-to-server procedure calls (default: $PELAGRIN_HTTP_KEY, else \"defaulthttpkey\")");
    app.add_flag("--accept-test-identities", settings.AcceptTestIdentities,
                 "Accept the unsigned Google and Apple identity tokens of the game's stand-in sign-in");
    app.add_option("--modules", modules, "The folder of the server module (default: the one beside the program)");
    // The range runs from one second to 365 days, which is 31,536,000 seconds.
    app.add_option("--token-expiry-sec", settings.TokenExpirySeconds, "How long a session token lasts")
        ->capture_default_str()
        ->check(CLI::Range(1, 365 * 24 * 3600));
    app.add_option("--refresh-token-expiry-sec", settings.RefreshTokenExpirySeconds, "How long a refresh token lasts")
        ->capture_default_str()
        ->check(CLI::Range(1, 365 * 24 * 3600));
    // Returns from main on a bad option or on --help, before a file or port has been touched.
    CLI11_PARSE(app, argc, argv);

    // The option wins over the environment, and the environment over the default in Settings. An
    // empty variable counts as unset.
    if (serverKey.empty())
        if (const char* key = std::getenv("PELAGRIN_SERVER_KEY"); key && *key)
            serverKey = key;
    if (!serverKey.empty())
        settings.ServerKey = serverKey;
    if (httpKey.empty())
        if (const char* key = std::getenv("PELAGRIN_HTTP_KEY"); key && *key)
            httpKey = key;
    if (!httpKey.empty())
        settings.HttpKey = httpKey;

    // The data and the secret are the owner's alone.
    ::umask(077);
    try {
        const fs::path folder = data.empty() ? DefaultDataFolder() : fs::absolute(data);
        // A folder made here is its owner's alone; one that exists keeps its permissions, and its files are 0600.
        if (fs::create_directories(folder))
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        const fs::path moduleFolder = modules.empty() ? Files::ProgramFolder() / ".." / "modules" : fs::path(modules);

        // Comes before the network, whose capacity is worked out from the raised limit.
        const std::size_t fileLimit = RaiseFileLimit();
        // The hint of 1 tells asio that a single thread runs the loop, as this one does below.
        boost::asio::io_context context(1);
        // Each object below is handed references to earlier ones, so the order matters; they are
        // destroyed in reverse. The runtime loads the modules in its constructor, so a failing
        // module ends the start before the secret is read and before the network is started.
        Network network(context, {boost::asio::ip::make_address(address), port}, Connections::CapacityFor(fileLimit));
        Store store(folder / "pelagrin.db");
        Backend backend(store, network);
        LuaRuntime runtime(backend, moduleFolder);
        const TokenSigner signer(LoadSecret(folder / "session.secret"));
        Api api(backend, signer, runtime, settings);
        network.Start(api);

        boost::asio::signal_set signals(context, SIGINT, SIGTERM);
        // The handler runs inside the event loop and not in signal context, so it may call
        // ordinary functions. The pending wait also keeps run() from returning for lack of work.
        signals.async_wait([&](const boost::system::error_code&, int) { context.stop(); });

        LogLine("info",
                fmt::format("data in {}, module from {}, up to {} connections (open-file limit {}){}", folder.string(),
                            fs::weakly_canonical(moduleFolder).string(), network.OpenConnections().Capacity(),
                            fileLimit, settings.AcceptTestIdentities ? ", accepting test identities" : ""));
        // Prints the port asked back from the network, since with --port 0 the real one is known
        // only there.
        std::printf("pelagrin-server listening on %s:%u\n", address.c_str(), network.Port());
        // Output to a pipe is buffered, and without the flush a program waiting for this line
        // would not see it while the server runs.
        std::fflush(stdout);
        context.run();
        LogLine("info", "stopped");
        return 0;
    } catch (const std::exception& error) {
        // By now the objects of the try block are gone. Errors of the start and those thrown by
        // handlers out of run() both arrive here.
        LogLine("error", error.what());
        return 1;
    }
}
