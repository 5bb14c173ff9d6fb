#include "driver/local_server.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Pelagrin {

namespace {

/// A loopback port free just now, below the range that the kernel hands out to outgoing connections: while the server
/// is down between a stop and a start on it, no client's connection can take it.
int FreePortBelowOutgoingOnes() {
    int top = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> top;
    std::uniform_int_distribution<int> ports(std::max(1025, top - 16384), top - 1);
    std::random_device chance;
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int port = ports(chance);
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET,
                            .sin_port = htons(static_cast<uint16_t>(port)),
                            .sin_addr = {htonl(INADDR_LOOPBACK)}};
        const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        if (free)
            return port;
    }
    return 0;
}

}

LocalServer::LocalServer(int tokenExpirySeconds)
    : _program(std::filesystem::canonical("/proc/self/exe").parent_path() / "pelagrin-server"),
      _tokenExpirySeconds(tokenExpirySeconds) {
    std::filesystem::create_directories(_folder.Path() / "data");
    // Another program may take the port between the probe and the server's start: then another port.
    for (int attempt = 1;; ++attempt) {
        Port = FreePortBelowOutgoingOnes();
        try {
            Start();
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 5)
                throw;
        }
    }
}

void LocalServer::Start() {
    if (_process != 0)
        return;
    const std::filesystem::path& program = _program;
    if (!std::filesystem::exists(program))
        throw std::runtime_error(program.string() + " is not built");
    const std::string output = (_folder.Path() / "output.txt").string();
    std::vector<std::string> arguments{
        program.string(), "--port", std::to_string(Port),      "--data", (_folder.Path() / "data").string(),
        "--server-key",   Key,      "--accept-test-identities"};
    if (_tokenExpirySeconds > 0)
        arguments.insert(arguments.end(), {"--token-expiry-sec", std::to_string(_tokenExpirySeconds)});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Not the caller's own output either: a server that outlives a crashed caller must not hold its pipe.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Nor any other of the caller's files, such as a pipe that a test runner waits on.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int spawned = posix_spawn(&_process, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        _process = 0;
        throw std::runtime_error("Could not start " + program.string());
    }
    // It prints the port once it listens.
    const std::regex listening(R"(listening on [^\s]*:(\d+))");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const std::string text = Files::TryReadText(output).value_or("");
        // The match points into `text`, so the port is read while it lives.
        if (std::smatch match; std::regex_search(text, match, listening)) {
            Port = std::stoi(match[1].str());
            return;
        }
        if (waitpid(_process, nullptr, WNOHANG) == _process) {
            _process = 0;
            throw std::runtime_error("The local server quit before it listened: " + text);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Stop(true);
            throw std::runtime_error("The local server did not start listening");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void LocalServer::Stop(bool abruptly) {
    if (_process == 0)
        return;
    kill(_process, abruptly ? SIGKILL : SIGTERM);
    waitpid(_process, nullptr, 0);
    _process = 0;
}

}
