#pragma once

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Pelagrin {

/// A socket that listens on a free loopback port, which it writes to `port`.
inline int ListenOnLoopback(int& port, const std::string& who) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 64) != 0) {
        close(listener);
        throw std::runtime_error(who + " has no port");
    }
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return listener;
}

/// A loopback port that nothing listens on, just now: a server that is down, or one to start there later.
inline int UnusedLoopbackPort() {
    int port = 0;
    close(ListenOnLoopback(port, "A probe"));
    return port;
}

/// A server on a free loopback port that takes every connection, reads what comes and never answers: a captive
/// portal, or a load balancer whose servers have gone. The connections stay open until it is destroyed.
class SilentServer {
public:
    SilentServer() {
        _listener = ListenOnLoopback(Port, "The silent server");
        _thread = std::thread([this] { Serve(); });
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() {
        _stopping = true;
        _thread.join();
        for (const int connection : _connections)
            close(connection);
        close(_listener);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(Port); }
    /// How many connections it has taken.
    int Connections() const { return _accepted; }

    int Port = 0;

private:
    void Serve() {
        while (!_stopping) {
            std::vector<pollfd> watched{{.fd = _listener, .events = POLLIN, .revents = 0}};
            for (const int connection : _connections)
                watched.push_back({.fd = connection, .events = POLLIN, .revents = 0});
            if (poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if (watched[0].revents & POLLIN) {
                if (const int connection = accept(_listener, nullptr, nullptr); connection >= 0) {
                    _connections.push_back(connection);
                    ++_accepted;
                }
            }
            // What the client sends is read and dropped, so that it never waits to send; a client that leaves is let
            // go.
            for (size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char chunk[4096];
                if (recv(watched[i].fd, chunk, sizeof chunk, 0) <= 0) {
                    close(watched[i].fd);
                    std::erase(_connections, watched[i].fd);
                }
            }
        }
    }

    int _listener = -1;
    std::vector<int> _connections;
    std::atomic<int> _accepted = 0;
    std::atomic<bool> _stopping = false;
    std::thread _thread;
};

/// Passes every connection on to a server on the loopback, and misbehaves with what the server sends as `Answers`
/// says at the moment the answer comes: passes it, holds it back for `Delay`, never passes it (the request still
/// reaches the server, so a write may land with no word of it), or passes part of it and cuts the connection.
/// It also keeps the line of every request that it has passed or spoiled ("PUT /v2/storage", without the query), and
/// spoils one request, picked by its line, as `Spoil` says.
class FaultyProxy {
public:
    enum class Answers { Pass, Late, Never, Cut };
    /// What becomes of one request.
    enum class Spoil {
        /// Answered 500 with code 13, as a server that fails on its side: the server never sees it.
        Refused500,
        /// Answered 401 with code 16, as a server that no longer takes the session: the server never sees it.
        Refused401,
        /// The connection is cut before the request reaches the server.
        Cut,
        /// The request reaches the server, which acts on it; its answer is dropped and the connection cut.
        AnswerLost,
        /// The request reaches the server, and its answer is held back for good: the client's patience runs out.
        Held,
    };
    static constexpr std::array AllSpoils{Spoil::Refused500, Spoil::Refused401, Spoil::Cut, Spoil::AnswerLost,
                                          Spoil::Held};
    static const char* NameOf(Spoil spoil) {
        constexpr std::array names{"refused 500", "refused 401", "cut before the server", "answer lost", "held"};
        return names[static_cast<size_t>(spoil)];
    }

    explicit FaultyProxy(int serverPort) : _serverPort(serverPort) {
        _listener = ListenOnLoopback(Port, "The proxy");
        _thread = std::thread([this] { Serve(); });
    }
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;
    ~FaultyProxy() {
        _stopping = true;
        _thread.join();
        {
            const std::lock_guard lock(_mutex);
            for (const int connection : _sockets)
                shutdown(connection, SHUT_RDWR);
        }
        for (std::thread& pump : _pumps)
            pump.join();
        for (const int connection : _sockets)
            close(connection);
        close(_listener);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(Port); }
    /// Cuts every connection open now, as a network that changes under the game does.
    void DropConnections() {
        const std::lock_guard lock(_mutex);
        for (const int connection : _sockets)
            shutdown(connection, SHUT_RDWR);
    }

    int Port = 0;
    std::atomic<Answers> Mode{Answers::Pass};
    /// Closes each new connection at once, before anything reaches the server: the way to a server that is up is
    /// down, so the server keeps every session it gave out.
    std::atomic<bool> Refuses = false;
    std::atomic<std::chrono::milliseconds> Delay{std::chrono::milliseconds(0)};

    /// The next `count` requests whose first line begins with `start` (such as "GET /v2/account ") never reach the
    /// server: each is answered 500 with `code` (13, the server's internal error), as a server that fails on its side
    /// once answers.
    void RefuseNext(const std::string& start, int count = 1, int code = 13) {
        const std::lock_guard lock(_mutex);
        _refused = start;
        _refusals = count;
        _refusalCode = code;
    }
    /// How many of those refusals are still to come.
    int RefusalsLeft() {
        const std::lock_guard lock(_mutex);
        return _refusals;
    }

    /// Spoils the `occurrence`-th request from now whose line is `line` (any request's for the empty line).
    void SpoilNext(const std::string& line, int occurrence, Spoil how) {
        const std::lock_guard lock(_mutex);
        _spoiledLine = line;
        _spoilsToPass = occurrence;
        _spoil = how;
    }
    /// Whether the request to spoil has come and been spoiled.
    bool HasSpoiled() {
        const std::lock_guard lock(_mutex);
        return _spoilsToPass == 0;
    }
    /// The requests' lines since the last `ForgetRequests`, in the order they came.
    std::vector<std::string> Requests() {
        const std::lock_guard lock(_mutex);
        return _requests;
    }
    void ForgetRequests() {
        const std::lock_guard lock(_mutex);
        _requests.clear();
    }

private:
    /// One connection: the client's side, the server's, and what becomes of the answers to come.
    struct Link {
        int Client = -1;
        int Server = -1;
        std::atomic<int> AnswerSpoil = -1;
    };

    void Serve() {
        while (!_stopping) {
            pollfd watched{.fd = _listener, .events = POLLIN, .revents = 0};
            if (poll(&watched, 1, 50) <= 0)
                continue;
            const int client = accept(_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (Refuses) {
                close(client);
                continue;
            }
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{.sin_family = AF_INET,
                                .sin_port = htons(static_cast<uint16_t>(_serverPort)),
                                .sin_addr = {htonl(INADDR_LOOPBACK)}};
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(server);
                close(client);
                continue;
            }
            auto link = std::make_shared<Link>();
            link->Client = client;
            link->Server = server;
            const std::lock_guard lock(_mutex);
            _sockets.insert(_sockets.end(), {client, server});
            _pumps.emplace_back([this, link] { PumpRequests(*link); });
            _pumps.emplace_back([this, link] { PumpAnswers(*link); });
        }
    }

    static bool SendAll(int to, std::string_view bytes) {
        return send(to, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    /// The client's requests, one whole request at a time, until the connection becomes a socket's.
    void PumpRequests(Link& link) {
        std::string pending;
        bool isSocket = false;
        char chunk[16384];
        while (true) {
            const ssize_t count = recv(link.Client, chunk, sizeof chunk, 0);
            if (count <= 0)
                break;
            pending.append(chunk, static_cast<size_t>(count));
            if (isSocket) {
                if (!SendAll(link.Server, pending))
                    break;
                pending.clear();
                continue;
            }
            bool cut = false;
            while (!cut) {
                const size_t headEnd = pending.find("\r\n\r\n");
                if (headEnd == std::string::npos)
                    break;
                const std::string head = pending.substr(0, headEnd + 4);
                const size_t length = headEnd + 4 + ContentLength(head);
                if (pending.size() < length)
                    break;
                const std::string request = pending.substr(0, length);
                pending.erase(0, length);
                isSocket = Lowered(head).find("upgrade: websocket") != std::string::npos;
                cut = !Pass(link, request);
                if (isSocket && !cut) {
                    cut = !SendAll(link.Server, pending);
                    pending.clear();
                    break;
                }
            }
            if (cut)
                break;
        }
        shutdown(link.Server, SHUT_WR);
    }

    /// Passes one request on, or spoils it; false when the connection is cut.
    bool Pass(Link& link, const std::string& request) {
        const std::string firstLine = request.substr(0, request.find("\r\n"));
        std::string line = firstLine.substr(0, firstLine.rfind(' '));
        line = line.substr(0, line.find('?'));
        std::optional<Spoil> spoil;
        int code = 13;
        {
            const std::lock_guard lock(_mutex);
            _requests.push_back(line);
            if (_refusals > 0 && firstLine.starts_with(_refused)) {
                --_refusals;
                spoil = Spoil::Refused500;
                code = _refusalCode;
            } else if (_spoilsToPass > 0 && (_spoiledLine.empty() || _spoiledLine == line) && --_spoilsToPass == 0) {
                spoil = _spoil;
            }
        }
        if (spoil == Spoil::Refused500 || spoil == Spoil::Refused401) {
            const bool refused401 = spoil == Spoil::Refused401;
            const std::string body = "{\"code\":" + std::to_string(refused401 ? 16 : code) + ",\"message\":\"" +
                                     (refused401 ? "Auth token invalid" : "internal error") + "\"}";
            const std::string answer =
                std::string(refused401 ? "HTTP/1.1 401 Unauthorized" : "HTTP/1.1 500 Internal Server Error") +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                body;
            return SendAll(link.Client, answer);
        }
        if (spoil == Spoil::Cut) {
            shutdown(link.Client, SHUT_RDWR);
            return false;
        }
        if (spoil)
            link.AnswerSpoil = static_cast<int>(*spoil);
        return SendAll(link.Server, request);
    }

    void PumpAnswers(Link& link) {
        char chunk[16384];
        while (true) {
            const ssize_t count = recv(link.Server, chunk, sizeof chunk, 0);
            if (count <= 0)
                break;
            const int spoil = link.AnswerSpoil.load();
            if (spoil == static_cast<int>(Spoil::AnswerLost)) {
                // The server has acted and answered: the answer goes nowhere, and the connection with it.
                shutdown(link.Client, SHUT_RDWR);
                break;
            }
            if (spoil == static_cast<int>(Spoil::Held))
                continue;
            const Answers mode = Mode.load();
            if (mode == Answers::Never)
                continue;
            if (mode == Answers::Late)
                std::this_thread::sleep_for(Delay.load());
            if (mode == Answers::Cut) {
                send(link.Client, chunk, static_cast<size_t>(count + 1) / 2, MSG_NOSIGNAL);
                shutdown(link.Server, SHUT_RDWR);
                break;
            }
            if (send(link.Client, chunk, static_cast<size_t>(count), MSG_NOSIGNAL) != count)
                break;
        }
        shutdown(link.Client, SHUT_WR);
    }

    static std::string Lowered(std::string text) {
        for (char& letter : text)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        return text;
    }
    static size_t ContentLength(const std::string& head) {
        const std::string lowered = Lowered(head);
        const size_t at = lowered.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(lowered.substr(at + 17));
    }

    int _serverPort;
    int _listener = -1;
    std::string _refused;
    int _refusals = 0;
    int _refusalCode = 13;
    std::string _spoiledLine;
    int _spoilsToPass = -1;
    Spoil _spoil = Spoil::Refused500;
    std::vector<std::string> _requests;
    std::mutex _mutex;
    std::vector<int> _sockets;
    std::vector<std::thread> _pumps;
    std::atomic<bool> _stopping = false;
    std::thread _thread;
};

/// A server that answers, but late: what it sends is held back for `Delay` before it is passed on.
class LateProxy : public FaultyProxy {
public:
    explicit LateProxy(int serverPort) : FaultyProxy(serverPort) { Mode = Answers::Late; }
};

}
