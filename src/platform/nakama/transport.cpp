// The only file of the game server's client that sees Beast, which is slow to compile.
#include "platform/nakama/transport.h"

#include "runtime/loop.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <optional>

namespace Pelagrin::Platform::Nakama::Transport {

namespace {

namespace Asio = boost::asio;
namespace Beast = boost::beast;
namespace Http = boost::beast::http;
namespace WebSocket = boost::beast::websocket;
using Tcp = boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

/// Answers above this size are refused: nothing the game reads comes near it.
constexpr uint64_t MaxBodyBytes = 8 * 1024 * 1024;

// Never destroyed: a socket kept in a static, such as the session's, may close at exit, after any static made later.
Asio::io_context& Context() {
    static auto* context = new Asio::io_context;
    return *context;
}

Asio::ssl::context& Tls() {
    // Built on the first call and then shared by the secure streams. The initializer runs once, so
    // the library option is set before this context exists.
    static Asio::ssl::context tls = [] {
        // A request may still be open when the process ends, and the library must not be taken down under it.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        Asio::ssl::context context(Asio::ssl::context::tls_client);
        context.set_default_verify_paths();
        // With the system's default certificate paths, this makes a handshake fail unless the
        // server's chain leads to an authority the machine accepts. The name in the certificate is
        // checked separately, by `PrepareTls`.
        context.set_verify_mode(Asio::ssl::verify_peer);
        return context;
    }();
    return tls;
}

// Has to run before the TLS handshake. The callback ties the certificate to the host, which peer
// verification alone does not do, and the name sent along lets a server with several hosts on one
// address choose the right certificate.
template <class Stream>
void PrepareTls(Stream& stream, const std::string& host) {
    stream.set_verify_callback(Asio::ssl::host_name_verification(host));
    SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
}

// The value of the Host header, which leaves out the scheme's default port. A secure endpoint on
// port 443 gives just the host; a plain one on 8080 gives "host:8080", and a plain one on 443
// keeps its port too.
std::string Authority(const Endpoint& endpoint) {
    const bool isDefault = endpoint.Port == (endpoint.IsSecure ? "443" : "80");
    return isDefault ? endpoint.Host : endpoint.Host + ":" + endpoint.Port;
}

/// One request on a connection of its own. Its handlers only record what happened; the waiting task reads it.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(Endpoint endpoint, Request request) : _endpoint(std::move(endpoint)), _request(std::move(request)) {
        // Whether `_secure` holds a stream decides the path from here on: `Stream` and `Handshake`
        // look at it and not at the endpoint.
        if (_endpoint.IsSecure)
            _secure.emplace(Context(), Tls());
    }

    // Begins the chain of lookup, connection, TLS handshake if any, write and read, in which each
    // handler starts the next step. The handlers hold a shared pointer to the exchange, so it
    // outlives a caller that has stopped waiting; it must therefore be owned by a `shared_ptr`
    // before this is called.
    void Start() {
        _resolver.async_resolve(_endpoint.Host, _endpoint.Port,
                                [self = shared_from_this()](ErrorCode error, const Tcp::resolver::results_type& found) {
                                    self->Connect(error, found);
                                });
    }

    // Covers whichever step is pending. It does not mark the exchange done: the cancelled handlers
    // do that through `Fails`, once the context is polled again.
    void Abort() {
        _resolver.cancel();
        Beast::get_lowest_layer(Stream()).close();
    }

    bool IsDone() const { return _isDone; }
    Response Result() const { return _response; }

private:
    // The TCP layer in either case, so connecting and closing need not know about TLS.
    Beast::tcp_stream& Stream() { return _secure ? _secure->next_layer() : _plain; }

    void Connect(ErrorCode error, const Tcp::resolver::results_type& found) {
        if (Fails(error))
            return;
        // Tries the found addresses in turn and reports an error only when none of them accepts.
        Stream().async_connect(
            found, [self = shared_from_this()](ErrorCode error, const Tcp::endpoint&) { self->Handshake(error); });
    }

    void Handshake(ErrorCode error) {
        if (Fails(error))
            return;
        if (!_secure) {
            Converse(_plain);
            return;
        }
        PrepareTls(*_secure, _endpoint.Host);
        _secure->async_handshake(Asio::ssl::stream_base::client, [self = shared_from_this()](ErrorCode error) {
            if (!self->Fails(error))
                self->Converse(*self->_secure);
        });
    }

    // A template because the request must go through the outermost stream, whose type differs with
    // TLS. The message, buffer and parser are members since the asynchronous calls use them after
    // this method has returned.
    template <class S>
    void Converse(S& stream) {
        _message.method_string(_request.Verb);
        _message.target(_request.Target);
        // HTTP 1.1, written as major times ten plus minor.
        _message.version(11);
        _message.set(Http::field::host, Authority(_endpoint));
        _message.set(Http::field::accept, "application/json");
        if (!_request.Authorization.empty())
            _message.set(Http::field::authorization, _request.Authorization);
        if (!_request.Body.empty())
            _message.set(Http::field::content_type, "application/json");
        _message.body() = _request.Body;
        // Derives the Content-Length header from the body, so it has to come after the body is
        // set: a body of 13 bytes gives 13.
        _message.prepare_payload();
        // The captured reference points at a stream inside this exchange, which `self` keeps
        // alive.
        Http::async_write(stream, _message, [self = shared_from_this(), &stream](ErrorCode error, size_t) {
            if (!self->Fails(error))
                self->Read(stream);
        });
    }

    template <class S>
    void Read(S& stream) {
        // Must be set before reading starts. A longer body makes the read fail, and the response
        // then has an error and no status.
        _parser.body_limit(MaxBodyBytes);
        Http::async_read(stream, _buffer, _parser, [self = shared_from_this()](ErrorCode error, size_t) {
            if (self->Fails(error))
                return;
            // An HTTP error is still an answer: a 404 ends with Status 404 and an empty Error.
            self->_response.Status = static_cast<int>(self->_parser.get().result_int());
            self->_response.Body = std::move(self->_parser.get().body());
            self->_isDone = true;
            Beast::get_lowest_layer(self->Stream()).close();
        });
    }

    // True tells the calling handler to stop the chain. Only the first outcome is kept, so an
    // error that arrives after the exchange is done cannot overwrite its response.
    bool Fails(ErrorCode error) {
        if (!error)
            return false;
        if (!_isDone) {
            _response.Error = error.message();
            _isDone = true;
        }
        return true;
    }

    Endpoint _endpoint;
    Request _request;
    Tcp::resolver _resolver{Context()};
    Beast::tcp_stream _plain{Context()};
    std::optional<Beast::ssl_stream<Beast::tcp_stream>> _secure;
    Http::request<Http::string_body> _message;
    Beast::flat_buffer _buffer;
    Http::response_parser<Http::string_body> _parser;
    Response _response;
    bool _isDone = false;
};

// A WebSocket over plain TCP or over TLS, as `Stream` says. It goes from Connecting to Open to
// Closed, or straight to Closed on failure. Handlers fill the inbox and drain the outbox while the
// context is polled, and they keep the link alive as long as one is pending.
template <class Stream>
class Link final : public WebSocketLink, public std::enable_shared_from_this<Link<Stream>> {
public:
    // The trailing arguments build the stream: the context alone for plain TCP, the context and
    // the TLS settings for a secure one.
    template <class... Arguments>
    Link(Endpoint endpoint, std::string target, Arguments&&... arguments)
        : _endpoint(std::move(endpoint)), _target(std::move(target)), _socket(std::forward<Arguments>(arguments)...) {}

    void Start() {
        _resolver.async_resolve(
            _endpoint.Host, _endpoint.Port,
            [self = this->shared_from_this()](ErrorCode error, const Tcp::resolver::results_type& found) {
                if (!self->Fails(error))
                    self->Connect(found);
            });
    }

    State GetState() const override { return _state; }
    bool HasOpened() const override { return _hasOpened; }
    std::string Error() const override { return _error; }
    int RefusedStatus() const override { return _refusedStatus; }

    std::vector<std::string> TakeMessages() override {
        std::vector<std::string> messages(std::make_move_iterator(_inbox.begin()),
                                          std::make_move_iterator(_inbox.end()));
        // Moving the texts out leaves emptied strings behind, which would otherwise be delivered
        // again. A failure does not touch the inbox, so messages that came before the link closed
        // can still be taken.
        _inbox.clear();
        return messages;
    }

    void Send(std::string text) override {
        // Text sent before the link opens or after it has closed is dropped, not kept for later.
        if (_state != State::Open)
            return;
        _outbox.push_back(std::move(text));
        // Only one write may run at a time. The text being written stays at the front, so a size
        // above one means a write is under way and its handler will go on with the rest: of three
        // sends in a row, only the first starts a write.
        if (_outbox.size() == 1)
            WriteNext();
    }

    void Close() override {
        if (_state != State::Open) {
            Abort();
            return;
        }
        if (_isClosing)
            return;
        // The state stays Open until the closing handshake ends, so this flag is what stops a
        // second close and keeps the requested end from being recorded as an error.
        _isClosing = true;
        _socket.async_close(WebSocket::close_code::normal, [self = this->shared_from_this()](ErrorCode) {
            self->_state = State::Closed;
            Beast::get_lowest_layer(self->_socket).close();
        });
    }

    // The state is set here, before the cancelled handlers run, so `Fails` finds the link already
    // Closed and does not record the cancellation as an error.
    void Abort() override {
        _resolver.cancel();
        Beast::get_lowest_layer(_socket).close();
        _state = State::Closed;
    }

private:
    void Connect(const Tcp::resolver::results_type& found) {
        Beast::get_lowest_layer(_socket).async_connect(
            found, [self = this->shared_from_this()](ErrorCode error, const Tcp::endpoint&) {
                if (!self->Fails(error))
                    self->SecureThenUpgrade();
            });
    }

    void SecureThenUpgrade() {
        // Decided at compile time, because a plain stream has no TLS layer to shake hands with.
        if constexpr (std::is_same_v<Stream, Beast::tcp_stream>) {
            Upgrade();
        } else {
            PrepareTls(_socket.next_layer(), _endpoint.Host);
            _socket.next_layer().async_handshake(Asio::ssl::stream_base::client,
                                                 [self = this->shared_from_this()](ErrorCode error) {
                                                     if (!self->Fails(error))
                                                         self->Upgrade();
                                                 });
        }
    }

    void Upgrade() {
        // The connection's own time-outs take over from here: the peer pings, and a silent peer ends the link.
        Beast::get_lowest_layer(_socket).expires_never();
        _socket.set_option(WebSocket::stream_base::timeout::suggested(Beast::role_type::client));
        _socket.read_message_max(MaxBodyBytes);
        // The server's HTTP answer is kept in `_upgrade`, so that its status can be read when it
        // declines.
        _socket.async_handshake(_upgrade, Authority(_endpoint), _target,
                                [self = this->shared_from_this()](ErrorCode error) {
                                    // Comes before the failure check, which returns. A server that
                                    // answers 401 leaves 401 here, while a broken connection
                                    // leaves 0.
                                    if (error == WebSocket::error::upgrade_declined)
                                        self->_refusedStatus = static_cast<int>(self->_upgrade.result_int());
                                    if (self->Fails(error))
                                        return;
                                    self->_state = State::Open;
                                    self->_hasOpened = true;
                                    self->ReadNext();
                                });
    }

    // Keeps one read pending while the link is open. The library also handles pings and the peer's
    // close during a read, so these would go unnoticed without it.
    void ReadNext() {
        _socket.async_read(_buffer, [self = this->shared_from_this()](ErrorCode error, size_t) {
            if (self->Fails(error))
                return;
            self->_inbox.push_back(Beast::buffers_to_string(self->_buffer.data()));
            // Reads append to the buffer; unless it is emptied, the next message would begin with
            // the text of this one.
            self->_buffer.consume(self->_buffer.size());
            self->ReadNext();
        });
    }

    void WriteNext() {
        _socket.text(true);
        // The buffer only points at the queued string, which therefore stays in the deque until
        // the write has ended. Adding to the back of a deque does not move its other elements.
        _socket.async_write(Asio::buffer(_outbox.front()), [self = this->shared_from_this()](ErrorCode error, size_t) {
            if (self->Fails(error))
                return;
            self->_outbox.pop_front();
            if (!self->_outbox.empty())
                self->WriteNext();
        });
    }

    // Ends the link on an error and tells the handler to stop. The reason is chosen before the
    // state changes, since a link already Closed keeps the reason it has. A network error while
    // open gives its own message, a close by the peer gives the fixed text, and an end asked for
    // through `Close` gives none.
    bool Fails(ErrorCode error) {
        if (!error)
            return false;
        if (_state != State::Closed && !_isClosing && error != WebSocket::error::closed)
            _error = error.message();
        if (error == WebSocket::error::closed && _error.empty() && !_isClosing)
            _error = "The server closed the connection";
        _state = State::Closed;
        Beast::get_lowest_layer(_socket).close();
        return true;
    }

    Endpoint _endpoint;
    std::string _target;
    Tcp::resolver _resolver{Context()};
    WebSocket::stream<Stream> _socket;
    WebSocket::response_type _upgrade;
    int _refusedStatus = 0;
    bool _hasOpened = false;
    Beast::flat_buffer _buffer;
    std::deque<std::string> _inbox;
    std::deque<std::string> _outbox;
    State _state = State::Connecting;
    std::string _error;
    bool _isClosing = false;
};

}

void Poll() {
    Asio::io_context& context = Context();
    // A context that has run out of work counts as stopped, and polling it would do nothing until
    // it is restarted.
    context.restart();
    context.poll();
}

void BeforeFork() {
    // Ends the lookup thread; the next lookup starts another.
    Context().notify_fork(Asio::execution_context::fork_prepare);
}

void AfterFork(bool inChild) {
    // The child also gets an event queue of its own, which it would otherwise share with the parent.
    Context().notify_fork(inChild ? Asio::execution_context::fork_child : Asio::execution_context::fork_parent);
}

namespace {

int requestsUnderWay = 0;

}

int RequestsUnderWay() {
    return requestsUnderWay;
}

// Drives the exchange from the waiting task, with one poll a frame. The parameters are taken by
// value because the coroutine goes on after the caller's expression has ended.
Task<Response> Send(Endpoint endpoint, Request request, float timeoutSeconds, CancellationToken token) {
    const auto exchange = std::make_shared<Exchange>(std::move(endpoint), std::move(request));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds * 1000));
    ++requestsUnderWay;
    // However the wait ends, a request still under way is dropped, and its handlers run out at once.
    Finally dropUnfinished([exchange] {
        --requestsUnderWay;
        if (!exchange->IsDone()) {
            exchange->Abort();
            // Runs the cancelled handlers now, which releases their hold on the exchange without
            // waiting for another poll.
            Poll();
        }
    });
    exchange->Start();
    while (true) {
        Poll();
        // Looked at before the deadline, so an answer that arrives in the last poll still counts,
        // and even a time-out of zero gets one poll.
        if (exchange->IsDone())
            co_return exchange->Result();
        if (std::chrono::steady_clock::now() >= deadline)
            co_return Response{.Error = "The server did not answer in time", .TimedOut = true};
        co_await NextFrame(token);
    }
}

// Each branch starts the link only after `make_shared`, since its handlers need an existing owner
// to share. Letting go of the returned pointer does not end the connection, because pending
// handlers hold it too; `Close` or `Abort` does.
std::shared_ptr<WebSocketLink> WebSocketLink::Open(const Endpoint& endpoint, std::string target) {
    if (endpoint.IsSecure) {
        auto link =
            std::make_shared<Link<Beast::ssl_stream<Beast::tcp_stream>>>(endpoint, std::move(target), Context(), Tls());
        link->Start();
        return link;
    }
    auto link = std::make_shared<Link<Beast::tcp_stream>>(endpoint, std::move(target), Context());
    link->Start();
    return link;
}

}
