#pragma once

#include "runtime/json.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Pelagrin {

/// The game in a process of its own on a save folder, reading driver commands, until it is killed: what the kill
/// runs stop at random moments, as a phone's system stops an app.
class GameProcess {
public:
    /// `arguments` go to the driver after the save folder and the overlay (`--server`, `--seed`, …). A `launcher`
    /// runs the driver, which follows its own arguments (`setpriv … --`).
    GameProcess(const std::filesystem::path& data, const std::filesystem::path& overlay,
                std::vector<std::string> arguments = {}, const std::vector<std::string>& launcher = {}) {
        // A command written to a game that has just been killed must fail as a write, not end this process.
        std::signal(SIGPIPE, SIG_IGN);
        const std::filesystem::path program =
            std::filesystem::canonical("/proc/self/exe").parent_path() / "pelagrin-drive";
        arguments.insert(arguments.begin(),
                         {program.string(), "--data", data.string(), "--overlay", overlay.string(), "--no-draw"});
        arguments.insert(arguments.begin(), launcher.begin(), launcher.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int commands[2];
        int answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0)
            throw std::runtime_error("No pipes for the game's commands");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, commands[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, commands[1]);
        posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, answers[0]);
        // `GAME_PROCESS_LOG` names a file that keeps the game's log, for a run that fails.
        const char* log = std::getenv("GAME_PROCESS_LOG");
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log ? log : "/dev/null",
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Nor any other of this process's files, such as a pipe of an earlier game.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        const int spawned = posix_spawn(&_process, argv.front(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(commands[0]);
        close(answers[1]);
        _commands = commands[1];
        _answers = answers[0];
        if (spawned != 0) {
            _process = 0;
            close(_commands);
            close(_answers);
            throw std::runtime_error("Could not start " + program.string());
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() { Kill(); }

    void Send(const std::string& lines) {
        if (write(_commands, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
            throw std::runtime_error("The game took no commands");
    }
    /// Waits until the game has answered so many commands, one line each, however fast this machine runs it.
    void AwaitAnswers(int count, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        for (; count > 0; --count)
            ReadAnswer(timeout);
    }
    /// The next answer, as the driver wrote it.
    Json ReadAnswer(std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        char byte = 0;
        while (true) {
            pollfd answer{.fd = _answers, .events = POLLIN, .revents = 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                throw std::runtime_error("The game stopped answering");
            // While it works, the bound on its memory is looked at a few times a second.
            const int ready = poll(&answer, 1, static_cast<int>(std::min<long>(left.count(), 200)));
            CheckMemory();
            if (ready == 0)
                continue;
            if (ready != 1 || read(_answers, &byte, 1) != 1)
                throw std::runtime_error("The game stopped answering");
            if (byte == '\n')
                return Json::Parse(line);
            line += byte;
        }
    }
    /// The most memory the game may hold while this waits for its answers; 0 for no bound.
    void BoundMemory(std::size_t megabytes) { _mostMegabytes = megabytes; }
    /// What the game holds in memory now, in megabytes.
    std::size_t ResidentMegabytes() const {
        std::ifstream status("/proc/" + std::to_string(_process) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:"))
                return std::stoul(line.substr(6)) / 1024;
        return 0;
    }
    /// Sends one command and answers its reply.
    Json Run(const std::string& command, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        Send(command + "\n");
        return ReadAnswer(timeout);
    }
    /// The process, for a kill from another thread (`kill(Id(), SIGKILL)`), which `Kill` then completes.
    pid_t Id() const { return _process; }
    /// As the player quits: the game reads no more commands, ends as it ends in the window, and is waited for. Answers
    /// false when it had not ended within `timeout`, and is then killed.
    bool Quit(std::chrono::seconds timeout = std::chrono::hours(24)) {
        if (_process == 0)
            return true;
        close(_commands);
        _commands = -1;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (waitpid(_process, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                Kill();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(_answers);
        _process = 0;
        return true;
    }
    /// Waits for the game to end by itself, as on a fault that ends its start: its wait status, or nothing if it is
    /// still running when the time is up.
    std::optional<int> AwaitEnd(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(_process, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            usleep(20'000);
        }
        close(_commands);
        close(_answers);
        _process = 0;
        return status;
    }
    /// As the phone's system kills an app: at once, without a chance to save.
    void Kill() {
        if (_process == 0)
            return;
        kill(_process, SIGKILL);
        waitpid(_process, nullptr, 0);
        if (_commands >= 0)
            close(_commands);
        close(_answers);
        _process = 0;
    }

private:
    void CheckMemory() {
        if (_mostMegabytes == 0)
            return;
        if (const std::size_t held = ResidentMegabytes(); held > _mostMegabytes) {
            Kill();
            throw std::runtime_error("The game held " + std::to_string(held) + " MB, more than its bound of " +
                                     std::to_string(_mostMegabytes) + " MB");
        }
    }

    pid_t _process = 0;
    int _commands = -1;
    int _answers = -1;
    std::size_t _mostMegabytes = 0;
};

}
