#pragma once

#include "api.h"
#include "backend.h"
#include "connections.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace Pelagrin::Server {

class SocketSession;

/// Serves the HTTP API and the realtime socket on one thread: the data, the module and the sockets are never shared
/// between threads.
class Network : public IPresence {
public:
    /// A body over this size is refused before it is read whole: a cluster's default `socket.max_request_size_bytes`.
    static constexpr std::size_t MaxBodyBytes = 256 * 1024;
    /// A socket message over this size ends the socket: a cluster's default `socket.max_message_size_bytes`.
    static constexpr std::size_t MaxMessageBytes = 4096;
    /// The realtime sockets that one session keeps open at most. The game opens one; a client that opens another
    /// before it notices that its last one is gone still gets it, while one session can't take the server's files
    /// from the other players. Past it, the session's socket opened first is closed.
    static constexpr std::size_t MaxSocketsPerSession = 4;

    /// Up to `capacity` connections at once (see `Connections`).
    Network(boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& endpoint, std::size_t capacity);

    void Start(Api& api);
    unsigned short Port() const;

    void Push(const std::string& userId, const Json& envelope) override;
    int CountSockets(const std::string& userId) const override;
    void CloseSockets(const std::string& userId) override;

    /// Counts a socket that has opened with the session `tokenId` of the user.
    void Join(const std::string& userId, const std::string& tokenId, SocketSession* session);
    void Leave(const std::string& userId, const std::string& tokenId, SocketSession* session);
    Connections& OpenConnections() { return _connections; }

private:
    void Accept();
    /// Takes no connection for a moment: they wait in the listening queue.
    void HoldBack();

    boost::asio::io_context& _context;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _holdBack;
    Connections _connections;
    Api* _api = nullptr;
    std::map<std::string, std::set<SocketSession*>> _sockets;
    /// By session, in the order they opened.
    std::map<std::string, std::deque<SocketSession*>> _sessionSockets;
};

}
