#pragma once

#include "api.h"
#include "backend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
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

    Network(boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& endpoint);

    void Start(Api& api);
    unsigned short Port() const;

    void Push(const std::string& userId, const Json& envelope) override;
    int CountSockets(const std::string& userId) const override;
    void CloseSockets(const std::string& userId) override;

    void Join(const std::string& userId, SocketSession* session) { _sockets[userId].insert(session); }
    void Leave(const std::string& userId, SocketSession* session);

private:
    void Accept();

    boost::asio::io_context& _context;
    boost::asio::ip::tcp::acceptor _acceptor;
    Api* _api = nullptr;
    std::map<std::string, std::set<SocketSession*>> _sockets;
};

}
