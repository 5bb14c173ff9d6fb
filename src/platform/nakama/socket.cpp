/*
 * Keeps the realtime connection to the server and turns what it pushes into events. Connect waits
 * frame by frame until the link opens, stores it in `_link` and starts Listen, which polls,
 * dispatches messages and notices a close. `_link` ties them together: Listen runs only while it
 * still holds the link it was started with.
 */
#include "platform/nakama/socket.h"

#include "platform/nakama/protocol.h"
#include "runtime/loop.h"

#include <chrono>
#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama {

namespace {

/// How long a close waits for the server's word before it drops the connection.
constexpr auto CloseGrace = std::chrono::seconds(3);

}

Socket::Socket(Transport::Endpoint endpoint, Ref<ILogger> logger)
    : _endpoint(std::move(endpoint)), _logger(std::move(logger)) {}

Socket::~Socket() {
    // A destructor cannot wait for a closing handshake, so the link is cut and Closed is not
    // raised.
    if (_link)
        _link->Abort();
}

bool Socket::IsConnected() const {
    return _link && _link->GetState() == Transport::WebSocketLink::State::Open;
}

Task<> Socket::Connect(Ref<Session> session, bool appearOnline, float connectTimeoutSeconds, std::string langTag,
                       CancellationToken token) {
    // A second call returns at once, even while the first is still connecting.
    if (IsConnected() || _isConnecting)
        co_return;
    _isConnecting = true;
    Finally done([this] { _isConnecting = false; });

    const auto link =
        Transport::WebSocketLink::Open(_endpoint, Protocol::SocketTarget(session->AuthToken(), appearOnline, langTag));
    // Covers each way out while the link is still connecting, the time-out among them.
    Finally dropUnopened([link] {
        if (link->GetState() == Transport::WebSocketLink::State::Connecting)
            link->Abort();
    });
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(connectTimeoutSeconds * 1000));
    while (link->GetState() == Transport::WebSocketLink::State::Connecting) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw ConnectionError("The socket did not connect in time");
        co_await NextFrame(token);
        Transport::Poll();
    }
    // A link that opened and closed within one poll has connected: the listener hands on what came, then the close.
    if (!link->HasOpened()) {
        // A status means that the server answered and refused: 401 becomes code 16. Without one
        // there was no answer to read.
        if (const int status = link->RefusedStatus())
            throw ServerError(ServerError::CodeOfHttpStatus(status), status, "The server refused the socket");
        throw ConnectionError("The socket did not connect: " + link->Error());
    }
    _link = link;
    _logger->DebugFormat(fmt::format("Socket connected for user {}", session->UserId()));
    Listen(link);
}

Task<> Socket::Close() {
    // Taking the link out first makes IsConnected false, ends Listen's loop and turns a second
    // Close into a no-op.
    const auto link = std::move(_link);
    if (!link)
        co_return;
    link->Close();
    const auto deadline = std::chrono::steady_clock::now() + CloseGrace;
    while (link->GetState() != Transport::WebSocketLink::State::Closed) {
        if (std::chrono::steady_clock::now() >= deadline) {
            link->Abort();
            break;
        }
        co_await NextFrame();
        Transport::Poll();
    }
    _logger->DebugFormat("Socket closed");
    // An empty reason marks a close that was asked for; Listen passes the link's error instead.
    Closed.Invoke("");
}

Task<> Socket::Listen(std::shared_ptr<Transport::WebSocketLink> link) {
    while (_link == link) {
        Transport::Poll();
        // Messages go out before the state is tested, so those that came with the close are not
        // lost.
        for (const std::string& text : link->TakeMessages())
            RunGuarded([&] { Dispatch(text); });
        // A handler may have called Close meanwhile, which raises Closed itself; the second test
        // prevents a repeat.
        if (link->GetState() == Transport::WebSocketLink::State::Closed && _link == link) {
            // Cleared before the event, so a handler of Closed can connect again.
            _link.reset();
            _logger->WarnFormat("Socket closed: " + link->Error());
            Closed.Invoke(link->Error());
            co_return;
        }
        co_await NextFrame();
    }
}

void Socket::Dispatch(const std::string& text) {
    Protocol::SocketMessage message;
    // One unreadable message is logged and dropped, and the connection stays up.
    try {
        message = Protocol::ReadSocketMessage(text);
    } catch (const std::exception& error) {
        _logger->WarnFormat(fmt::format("The socket received a message that is no JSON envelope: {}", error.what()));
        return;
    }
    for (const Notification& notification : message.Notifications)
        ReceivedNotification.Invoke(notification);
    if (message.Error)
        ReceivedError.Invoke(*message.Error);
}

}
