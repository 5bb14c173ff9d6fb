#pragma once

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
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
class FaultyProxy {
public:
    enum class Answers { Pass, Late, Never, Cut };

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

    /// What becomes of a request that `SpoilNext` names.
    enum class Spoil {
        /// It never reaches the server, and is answered 500 with the server's internal error (code 13).
        Refused500,
        /// It never reaches the server, and is answered 401 with code 16, as a token the server no longer takes.
        Refused401,
        /// The connection is cut before it reaches the server.
        Cut,
        /// It reaches the server, which acts on it, and its answer is lost with the connection.
        AnswerLost,
        /// It reaches the server, and its answer is held back for good: the game waits until it gives up.
        NeverAnswered,
    };

    /// The next `count` requests whose first line begins with `start` (such as "GET /v2/account ") never reach the
    /// server: each is answered 500 with `code` (13, the server's internal error), as a server that fails on its side
    /// once answers.
    void RefuseNext(const std::string& start, int count = 1, int code = 13) {
        const std::lock_guard lock(_mutex);
        _refused = start;
        _refusals = count;
        _refusalCode = code;
        _spoil = Spoil::Refused500;
    }
    /// The next `count` requests whose first line begins with `start` come to what `spoil` says.
    void SpoilNext(const std::string& start, Spoil spoil, int count = 1) {
        RefuseNext(start, count, spoil == Spoil::Refused401 ? 16 : 13);
        const std::lock_guard lock(_mutex);
        _spoil = spoil;
    }
    /// How many of those refusals are still to come.
    int RefusalsLeft() {
        const std::lock_guard lock(_mutex);
        return _refusals;
    }

private:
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
            const std::lock_guard lock(_mutex);
            _sockets.insert(_sockets.end(), {client, server});
            _pumps.emplace_back([this, client, server] { Pump(client, server, false); });
            _pumps.emplace_back([this, client, server] { Pump(server, client, true); });
        }
    }

    void Pump(int from, int to, bool isAnswer) {
        char chunk[16384];
        while (true) {
            const ssize_t count = recv(from, chunk, sizeof chunk, 0);
            if (count <= 0)
                break;
            if (isAnswer && Spoiled(from)) {
                // The answer of a request whose answer is lost goes with its connection; one never answered, nowhere.
                if (const std::lock_guard lock(_mutex); _lost.erase(from) > 0) {
                    shutdown(to, SHUT_RDWR);
                    break;
                }
                continue;
            }
            if (Spoil spoil = Spoil::Refused500; !isAnswer && Refused(chunk, count, spoil)) {
                if (spoil == Spoil::AnswerLost || spoil == Spoil::NeverAnswered) {
                    {
                        const std::lock_guard lock(_mutex);
                        (spoil == Spoil::AnswerLost ? _lost : _withheld).insert(to);
                    }
                    if (send(to, chunk, static_cast<size_t>(count), MSG_NOSIGNAL) != count)
                        break;
                    continue;
                }
                SkipTheRequest(from, std::string(chunk, static_cast<size_t>(count)));
                if (spoil == Spoil::Cut) {
                    shutdown(from, SHUT_RDWR);
                    break;
                }
                const bool unauthorized = spoil == Spoil::Refused401;
                const std::string body = "{\"code\":" + std::to_string(unauthorized ? 16 : _refusalCode) +
                                         ",\"message\":\"" + (unauthorized ? "unauthorized" : "internal error") + "\"}";
                const std::string answer =
                    std::string("HTTP/1.1 ") + (unauthorized ? "401 Unauthorized" : "500 Internal Server Error") +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body;
                send(from, answer.data(), answer.size(), MSG_NOSIGNAL);
                continue;
            }
            const Answers mode = isAnswer ? Mode.load() : Answers::Pass;
            if (mode == Answers::Never)
                continue;
            if (mode == Answers::Late)
                std::this_thread::sleep_for(Delay.load());
            if (mode == Answers::Cut) {
                send(to, chunk, static_cast<size_t>(count + 1) / 2, MSG_NOSIGNAL);
                shutdown(from, SHUT_RDWR);
                break;
            }
            if (send(to, chunk, static_cast<size_t>(count), MSG_NOSIGNAL) != count)
                break;
        }
        shutdown(to, SHUT_WR);
        // The number may serve another connection next.
        if (isAnswer) {
            const std::lock_guard lock(_mutex);
            _lost.erase(from);
            _withheld.erase(from);
        }
    }

    /// Reads the rest of a request that goes no further: its header, should it come apart, and its body.
    static void SkipTheRequest(int from, std::string head) {
        char chunk[16384];
        size_t end = 0;
        while ((end = head.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t more = recv(from, chunk, sizeof chunk, 0);
            if (more <= 0)
                return;
            head.append(chunk, static_cast<size_t>(more));
        }
        size_t length = 0;
        for (const char* name : {"Content-Length: ", "content-length: "})
            if (const size_t at = head.find(name); at != std::string::npos && at < end)
                length = std::stoul(head.substr(at + std::string_view(name).size()));
        for (size_t body = head.size() - end - 4; body < length;) {
            const ssize_t more = recv(from, chunk, std::min(sizeof chunk, length - body), 0);
            if (more <= 0)
                return;
            body += static_cast<size_t>(more);
        }
    }

    bool Refused(const char* chunk, ssize_t count, Spoil& spoil) {
        const std::lock_guard lock(_mutex);
        if (_refusals <= 0 ||
            std::string_view(chunk, static_cast<size_t>(count)).substr(0, _refused.size()) != _refused)
            return false;
        --_refusals;
        spoil = _spoil;
        return true;
    }
    /// Whether what comes from the server on this connection answers a request whose answer is lost or withheld.
    bool Spoiled(int server) {
        const std::lock_guard lock(_mutex);
        return _lost.contains(server) || _withheld.contains(server);
    }

    int _serverPort;
    int _listener = -1;
    std::string _refused;
    int _refusals = 0;
    int _refusalCode = 13;
    Spoil _spoil = Spoil::Refused500;
    /// The server's ends of the connections whose next answer is lost, or that answer no more.
    std::set<int> _lost;
    std::set<int> _withheld;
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
