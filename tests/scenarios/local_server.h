#pragma once

#include <sqlite3.h>

#include "runtime/files.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Pelagrin::Game {

/// The local game server, beside the test program, on a port it picks itself, with a data folder of its own.
class LocalServer {
public:
    LocalServer() {
        const std::filesystem::path program =
            std::filesystem::canonical("/proc/self/exe").parent_path() / "pelagrin-server";
        if (!std::filesystem::exists(program))
            throw std::runtime_error(program.string() + " is not built");
        std::filesystem::create_directories(_folder.Path() / "data");
        const std::string output = (_folder.Path() / "output.txt").string();
        std::vector<std::string> arguments{
            program.string(),          "--port", "0", "--data", (_folder.Path() / "data").string(), "--server-key", Key,
            "--accept-test-identities"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Not the test's own output either: a server that outlives a crashed test must not hold the runner's pipe.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = posix_spawn(&_process, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            throw std::runtime_error("Could not start " + program.string());
        // It prints the port once it listens.
        const std::regex listening(R"(listening on [^\s]*:(\d+))");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const std::string text = Files::TryReadText(output).value_or("");
            // The match points into `text`, so the port is read while it lives.
            if (std::smatch match; std::regex_search(text, match, listening)) {
                Port = std::stoi(match[1].str());
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("The local server did not start listening");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer() { Stop(); }

    void Stop() {
        if (_process == 0)
            return;
        kill(_process, SIGTERM);
        waitpid(_process, nullptr, 0);
        _process = 0;
    }

    /// Leaves a notification for the user, as the support team's tools would: it shows in the next list.
    void Notify(const std::string& userId, int code, const std::string& subject, const std::string& content) {
        sqlite3* db = nullptr;
        if (sqlite3_open((_folder.Path() / "data" / "pelagrin.db").c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("The local server's database does not open");
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                           "VALUES (?, ?, ?, ?, ?, '', strftime('%s', 'now'))",
                           -1, &insert, nullptr);
        const std::string id = "5e0d7c2a-0000-4000-8000-" + std::string(11, '0') + std::to_string(++_notifications);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, content.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, code);
        const int done = sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        if (done != SQLITE_DONE)
            throw std::runtime_error("The notification was not stored");
    }

    int Port = 0;
    const std::string Key = "scenario-server-key";

private:
    Files::TemporaryFolder _folder;
    pid_t _process = 0;
    int _notifications = 0;
};

}
