#pragma once

#include "platform/nakama/api.h"
#include "platform/nakama/logger.h"
#include "platform/nakama/server_error.h"
#include "platform/nakama/session.h"
#include "platform/nakama/transport.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Platform::Nakama {

/// The realtime socket: JSON over a WebSocket, on which the server pushes notifications as they are sent. Its
/// events are raised on the main loop, from the task that listens while the socket is connected.
class Socket : public virtual Object {
public:
    Socket(Transport::Endpoint endpoint, Ref<ILogger> logger);
    /// Drops a connection that is still open, as when its scope ends.
    ~Socket() override;

    /// Ends once the server has taken the session's token. Connecting a connected socket does nothing; a token the
    /// server refuses fails as a `ServerError` with code 16, and no answer in time as a `ConnectionError`.
    Task<> Connect(Ref<Session> session, bool appearOnline = false, float connectTimeoutSeconds = 30,
                   std::string langTag = "en", CancellationToken token = {});
    /// Ends once the server has let the socket go. Closing a closed socket does nothing.
    Task<> Close();

    bool IsConnected() const;
    bool IsConnecting() const { return _isConnecting; }

    Event<const Notification&> ReceivedNotification;
    /// An error the server sent on the socket, about a message of the client's.
    Event<const ServerError&> ReceivedError;
    /// The connection has ended: with why, when the server or the network ended it, or empty after `Close`.
    Event<const std::string&> Closed;

private:
    Task<> Listen(std::shared_ptr<Transport::WebSocketLink> link);
    void Dispatch(const std::string& text);

    Transport::Endpoint _endpoint;
    Ref<ILogger> _logger;
    std::shared_ptr<Transport::WebSocketLink> _link;
    bool _isConnecting = false;
};

}
