#pragma once

#include "runtime/task.h"

#include <memory>
#include <string>
#include <vector>

/// HTTP and WebSocket on the game's main loop. The sockets are driven by polling from the tasks that wait on them,
/// once a frame, so no handler ever runs outside the loop and no thread of the game's is involved.
namespace Pelagrin::Platform::Nakama::Transport {

struct Endpoint {
    bool IsSecure = false;
    std::string Host;
    std::string Port;
};

struct Request {
    std::string Verb;
    /// The path with its query, already encoded.
    std::string Target;
    /// The whole header value; empty sends none.
    std::string Authorization;
    /// JSON, or empty for a request without a body.
    std::string Body;
};

struct Response {
    /// 0 when no answer came, and then Error says why.
    int Status = 0;
    std::string Body;
    std::string Error;
    /// No answer came before the time-out: the server may have taken the connection and said nothing.
    bool TimedOut = false;
};

/// Runs whatever the sockets have ready. The waits below call it; a frame loop may call it too.
void Poll();

/// Name lookups run on a thread of their own, which a forked child does not have: its lookups would never end, and
/// each call would wait out its time-out. A process that forks calls `BeforeFork` first (which waits for a lookup under
/// way), then `AfterFork` on each side.
void BeforeFork();
void AfterFork(bool inChild);

/// How many requests sent with `Send` wait for their answers now. Their time-outs run on the wall clock, so a loop
/// whose clock is virtual keeps its frames to real time while one waits.
int RequestsUnderWay();

/// Never throws for trouble on the way, which ends as a response without a status; cancellation ends it at once.
/// The time-out runs from the start, over the name lookup, the connection and the answer alike.
Task<Response> Send(Endpoint endpoint, Request request, float timeoutSeconds, CancellationToken token = {});

/// One WebSocket connection of text messages. It is made connecting; `Poll` moves it on.
class WebSocketLink {
public:
    enum class State { Connecting, Open, Closed };

    static std::shared_ptr<WebSocketLink> Open(const Endpoint& endpoint, std::string target);
    virtual ~WebSocketLink() = default;

    virtual State GetState() const = 0;
    /// Whether the server took the upgrade, even when the link has closed again since.
    virtual bool HasOpened() const = 0;
    /// Why it closed, when it did not close on request.
    virtual std::string Error() const = 0;
    /// The HTTP status with which the server refused the upgrade, or 0.
    virtual int RefusedStatus() const = 0;
    /// The messages that have come since the last call, in order.
    virtual std::vector<std::string> TakeMessages() = 0;
    virtual void Send(std::string text) = 0;
    /// Closes politely; the link is Closed once the peer has answered, or at once when it was not open.
    virtual void Close() = 0;
    /// Drops the connection without a word.
    virtual void Abort() = 0;
};

}
