/*
 * Runs the server's starter as a child process and reaches what it started in three ways: commands
 * down a pipe, HTTP over a plain socket, and SQL through `psql`. The starter's output goes to a
 * file in a temporary folder, which the constructor and `Tell` read over and over until the line
 * they wait for is there. The constructor returns once the listening port is known, so calls can
 * follow at once. The pipe also holds the child's life: `Stop` closes it and then waits for the
 * child to end.
 */
#pragma once

#include "runtime/files.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Pelagrin {

/// A real Nakama with a throwaway database, started by `server/tests/nakama/serve` for as long as this lives, on the
/// Nakama program that `NAKAMA` names. It loads the shipped module and the support team's module of
/// `server/tests/support`, and any other folder given.
class NakamaServer {
public:
    /// The program, or none when `NAKAMA` is not set.
    static std::optional<std::string> Program() {
        const char* program = std::getenv("NAKAMA");
        // An empty `NAKAMA` counts as not set.
        return program && *program ? std::optional<std::string>(program) : std::nullopt;
    }
    /// The repository: the programs are built into its `build/<preset>/bin`.
    static std::filesystem::path Repository() {
        // Three steps up from the programs' folder: `/work/build/debug/bin` gives `/work`.
        return Files::ProgramFolder().parent_path().parent_path().parent_path();
    }

    /// `tokenExpirySeconds` shortens the life of its session tokens from the starter's default.
    explicit NakamaServer(std::vector<std::filesystem::path> moreModules = {}, int tokenExpirySeconds = 0) {
        const auto program = Program();
        if (!program)
            throw std::runtime_error("NAKAMA names no Nakama program");
        const std::filesystem::path root = Repository();
        const std::string output = (_folder.Path() / "serve.txt").string();
        std::vector<std::string> arguments{"python3",
                                           (root / "server/tests/nakama/serve").string(),
                                           "--nakama",
                                           *program,
                                           "--modules",
                                           (root / "server/modules").string(),
                                           "--modules",
                                           (root / "server/tests/support").string(),
                                           "--server-key",
                                           Key,
                                           "--http-key",
                                           HttpKey,
                                           "--until-stdin-closes"};
        for (const std::filesystem::path& folder : moreModules)
            arguments.insert(arguments.end(), {"--modules", folder.string()});
        if (tokenExpirySeconds > 0)
            arguments.insert(arguments.end(), {"--token-expiry-sec", std::to_string(tokenExpirySeconds)});
        // These pointers lead into the strings of `arguments`, which must stay unchanged until the
        // spawn. The null at the end marks where the list stops.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int input[2];
        // Close-on-exec keeps the pipe out of other children, such as `psql`. A copy of the write
        // end held elsewhere would keep the starter's input open after `Stop` has closed ours.
        if (pipe2(input, O_CLOEXEC) != 0)
            throw std::runtime_error("No pipe for Nakama's starter");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Comes after standard output is opened, so that both streams land in the same file and
        // the exceptions below can quote the starter's errors.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // Closes all from descriptor 3 up, so the starter inherits nothing else the test has open.
        // It must come last, since the first action still copies from the pipe's own descriptor.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        const int spawned = posix_spawnp(&_process, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copy as standard input; here just the write end is kept.
        close(input[0]);
        _input = input[1];
        if (spawned != 0) {
            // The destructor does not run when a constructor throws, so each way out by exception
            // has to end the child, if there is one, and close the pipe itself.
            _process = 0;
            close(_input);
            throw std::runtime_error("Could not start Nakama's starter");
        }
        const std::regex listening(R"(listening on [^\s]*:(\d+))");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (;;) {
            // Until the file can be read the text is empty, which matches nothing, and the loop
            // goes on.
            const std::string text = Files::TryReadText(output).value_or("");
            if (std::smatch match; std::regex_search(text, match, listening)) {
                Port = std::stoi(match[1].str());
                // Searched for in the same text, so the database's line has to be there by the
                // time the listening line is. Otherwise `_databasePort` stays 0.
                if (std::regex_search(text, match, std::regex(R"(database on [^\s]*:(\d+))")))
                    _databasePort = std::stoi(match[1].str());
                return;
            }
            // With `WNOHANG` the call gives 0 while the child runs and its id once it has ended.
            // An early end is thus told at once, with the output, and not after 90 seconds.
            if (waitpid(_process, nullptr, WNOHANG) == _process) {
                _process = 0;
                close(_input);
                throw std::runtime_error("Nakama did not start: " + text);
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Stop();
                throw std::runtime_error("Nakama did not start listening: " + text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    NakamaServer(const NakamaServer&) = delete;
    NakamaServer& operator=(const NakamaServer&) = delete;
    ~NakamaServer() { Stop(); }

    /// The end of its input stops Nakama and its database, and deletes their data.
    void Stop() {
        // Lets a test stop the server itself: the destructor's call then finds nothing to do.
        if (_process == 0)
            return;
        close(_input);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(_process, nullptr, WNOHANG) != _process) {
            if (std::chrono::steady_clock::now() > deadline) {
                // After 30 seconds the starter is told to end, and the wait that follows blocks
                // until it has, so that no ended child is left unreaped.
                kill(_process, SIGTERM);
                waitpid(_process, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        _process = 0;
    }

    /// Kills Nakama at once, as a node is lost, and keeps its database; `StartAgain` brings it back on the same port.
    void Kill() { Tell("kill", "stopped"); }
    // The first start has printed this line already, so `Tell` waits for one more: a count of 1
    // has to become 2.
    void StartAgain() { Tell("start", "listening on"); }

    /// A server-to-server call with the HTTP key, as the support team's tools make it: the HTTP status, and the body.
    std::pair<int, std::string> CallAsServer(const std::string& rpc, const std::string& payload) const {
        const int connection = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(Port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(connection);
            throw std::runtime_error("Nakama does not answer");
        }
        // `Connection: close` makes the server end the connection after its answer, which is how
        // the reading loop below knows that it has everything.
        const std::string request = "POST /v2/rpc/" + rpc + "?http_key=" + HttpKey +
                                    "&unwrap HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                    "Content-Length: " +
                                    std::to_string(payload.size()) + "\r\nConnection: close\r\n\r\n" + payload;
        // One `send` may take just a part, so the rest follows from `sent` on. `MSG_NOSIGNAL`
        // turns a closed connection into an error result; without it the signal would end the test
        // program.
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t wrote = send(connection, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += static_cast<size_t>(wrote);
        }
        std::string answer;
        char buffer[4096];
        for (ssize_t got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(got));
        close(connection);
        // In "HTTP/1.1 200 OK" the first space is at 8, and `atoi` reads from 9 up to the next
        // space: 200.
        const size_t status = answer.find(' ');
        const size_t body = answer.find("\r\n\r\n");
        if (status == std::string::npos || body == std::string::npos)
            throw std::runtime_error("Nakama gave no answer to " + rpc);
        std::string head = answer.substr(0, body);
        // Header names may come in any case, so the head is lowered for the search. The body is
        // cut from the untouched answer.
        std::ranges::transform(head, head.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string text = answer.substr(body + 4);
        return {std::atoi(answer.c_str() + status + 1),
                head.find("transfer-encoding: chunked") == std::string::npos ? text : Unchunked(text, rpc)};
    }

    /// Sets a stored value in Nakama's database, past every check of the API and the module, as an older module may
    /// have left it.
    void SetStoredValue(const std::string& userId, const std::string& collection, const std::string& key,
                        const std::string& value) const {
        // Makes an SQL literal by doubling each apostrophe: `it's` becomes `'it''s'`.
        const auto literal = [](const std::string& text) {
            std::string quoted = "'";
            for (const char c : text)
                quoted += c == '\'' ? std::string("''") : std::string(1, c);
            return quoted + "'";
        };
        // Changes a row that is there already. When none matches, nothing is added, and `psql`
        // does not count it as a failure.
        std::string update = "UPDATE storage SET value = " + literal(value) +
                             "::jsonb WHERE collection = " + literal(collection) + " AND key = " + literal(key) +
                             " AND user_id = " + literal(userId);
        std::string port = std::to_string(_databasePort);
        std::vector<std::string> arguments{"psql",   "-h", "127.0.0.1",       "-p",  port,  "-U", "postgres", "-d",
                                           "nakama", "-v", "ON_ERROR_STOP=1", "-qc", update};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t process = 0;
        int status = 0;
        // The order matters: `status` is filled by the wait, and the exit code means something
        // only when the process ended by exiting.
        if (posix_spawnp(&process, "psql", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(process, &status, 0) != process || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("Nakama's database took no update");
    }

    int Port = 0;
    // Both keys are set before the constructor's body runs, which hands them to the starter.
    const std::string Key = "scenario-server-key";
    const std::string HttpKey = "scenario-http-key";

private:
    int _databasePort = 0;
    /// A long answer comes in chunks, each after its length in hexadecimal.
    static std::string Unchunked(const std::string& text, const std::string& rpc) {
        std::string body;
        // With "5\r\nhello\r\n0\r\n\r\n" the first line ends at 1, the five bytes start at 3, and
        // `at` moves to 10, where the length 0 ends the body. "1a" would mean 26 bytes. When the
        // text stops short, no further line end is found and it throws.
        for (size_t at = 0;;) {
            const size_t line = text.find("\r\n", at);
            if (line == std::string::npos)
                throw std::runtime_error("Nakama's answer to " + rpc + " breaks off");
            const size_t length = std::stoul(text.substr(at, line - at), nullptr, 16);
            if (length == 0)
                return body;
            body += text.substr(line + 2, length);
            at = line + 2 + length + 2;
        }
    }

    /// Gives the starter a command and waits for the line it answers with.
    void Tell(const std::string& command, const std::string& answer) {
        // Counts the answers and does not just look for one, because those to earlier commands
        // stay in the file.
        const auto said = [&] {
            const std::string text = Files::TryReadText(_folder.Path() / "serve.txt").value_or("");
            size_t count = 0;
            for (size_t at = text.find(answer); at != std::string::npos; at = text.find(answer, at + 1))
                ++count;
            return count;
        };
        // Taken before the command is written: a quick answer would otherwise be counted as an old
        // one, and the wait would run to its deadline.
        const size_t before = said();
        const std::string line = command + "\n";
        if (write(_input, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("Nakama's starter took no command");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (said() == before) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("Nakama's starter did not answer " + command + ": " +
                                         Files::TryReadText(_folder.Path() / "serve.txt").value_or(""));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Destroyed after the destructor's body, so the child has ended before the folder with its
    // output goes.
    Files::TemporaryFolder _folder;
    // Zero when there is no child to stop. `_input` is open just as long as this is not zero.
    pid_t _process = 0;
    int _input = -1;
};

}
