#include "network.h"

#include "json_text.h"
#include "log.h"

#include <array>
#include <boost/asio/system_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <fmt/format.h>

namespace Pelagrin::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto ReadTimeout = std::chrono::seconds(30);
/// The request line and headers together, about as much as a cluster takes.
constexpr std::uint32_t MaxHeaderBytes = 9 * 1024;
/// How long a connection that the server ends may go on sending, and how much, before it is cut.
constexpr auto LingerTimeout = std::chrono::seconds(5);
constexpr std::size_t LingerBytes = 16 << 20;
/// How long new connections wait in the listening queue when the server can take none.
constexpr auto HoldBackTime = std::chrono::milliseconds(100);
/// What the first read of a request takes at most; the parser reads the rest.
constexpr std::size_t FirstReadBytes = 4096;

std::string Decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            int value = 0;
            const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            if (error == std::errc() && end == text.data() + i + 3) {
                decoded += static_cast<char>(value);
                i += 2;
            } else {
                decoded += text[i];
            }
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

void SplitTarget(std::string_view target, std::string& path, std::multimap<std::string, std::string>& query) {
    const std::size_t mark = target.find('?');
    path = std::string(target.substr(0, mark));
    if (mark == std::string_view::npos)
        return;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t amp = std::min(rest.find('&'), rest.size());
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t equals = pair.find('=');
        if (!pair.empty())
            query.emplace(Decode(pair.substr(0, equals)),
                          equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1)));
        rest.remove_prefix(std::min(amp + 1, rest.size()));
    }
}

/// An error of taking a connection that lasts until something of the server's own is let go.
bool IsShortOfResources(const beast::error_code& error) {
    return error.category() == boost::system::system_category() &&
           (error.value() == EMFILE || error.value() == ENFILE || error.value() == ENOBUFS || error.value() == ENOMEM);
}

std::string Address(const tcp::socket& socket, std::string* port = nullptr) {
    beast::error_code error;
    const tcp::endpoint endpoint = socket.remote_endpoint(error);
    if (error)
        return "unknown";
    if (port)
        *port = std::to_string(endpoint.port());
    return endpoint.address().to_string();
}

}

/// One realtime socket of a signed-in user.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(tcp::socket&& socket, Connections::Slot slot, Network& network, Api& api, Session session,
                  std::string token)
        : _socket(std::move(socket)), _slot(std::move(slot)), _expiry(_socket.get_executor()), _network(network),
          _api(api), _session(std::move(session)), _token(std::move(token)) {}

    void Start(http::request<http::string_body> request) {
        // The socket lasts as long as the token it opened with.
        _expiry.expires_at(std::chrono::system_clock::time_point(std::chrono::seconds(_session.Token.Expires)));
        _expiry.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error)
                self->Close();
        });
        _socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        _socket.read_message_max(Network::MaxMessageBytes);
        _socket.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error) {
                self->_expiry.cancel();
                return;
            }
            self->_network.Join(self->_session.Token.UserId, self->_session.Token.TokenId, self.get());
            self->_joined = true;
            self->Read();
        });
    }

    void Send(std::string text) {
        if (_closing)
            return;
        _outgoing.push_back(std::move(text));
        if (_outgoing.size() == 1)
            Write();
    }

    void Close() {
        Leave();
        _expiry.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(_socket).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

private:
    void Leave() {
        if (std::exchange(_joined, false))
            _network.Leave(_session.Token.UserId, _session.Token.TokenId, this);
    }

    void Read() {
        _socket.async_read(_buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->Leave();
                self->_expiry.cancel();
                return;
            }
            const std::string text = beast::buffers_to_string(self->_buffer.data());
            self->_buffer.consume(self->_buffer.size());
            self->Answer(text);
            if (!self->_closing)
                self->Read();
        });
    }

    void Write() {
        _socket.text(true);
        _socket.async_write(asio::buffer(_outgoing.front()),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                if (error) {
                                    self->Leave();
                                    return;
                                }
                                self->_outgoing.pop_front();
                                if (!self->_outgoing.empty())
                                    self->Write();
                                else if (self->_closing)
                                    self->CloseNow();
                            });
    }

    /// Ends the socket once what is queued for it has been written; it reads nothing more.
    void CloseForBadMessage() {
        if (std::exchange(_closing, true))
            return;
        if (_outgoing.empty())
            CloseNow();
    }

    void CloseNow() {
        Leave();
        // As a cluster does, with a close frame that gives no reason.
        _socket.async_close(websocket::close_reason(),
                            [self = shared_from_this()](beast::error_code) { self->_expiry.cancel(); });
    }

    static Json SocketError(int code, const std::string& message) {
        return Json::Object({{"error", Json::Object({{"code", code}, {"message", message}})}});
    }

    void Answer(const std::string& text) {
        Json envelope;
        std::string cid;
        try {
            envelope = ParseStrictJson(text, JsonStrictness::Request);
            if (!envelope.IsObject())
                throw JsonError("The message must be an object.");
            if (const Json* id = envelope.Find("cid"); id && id->IsString())
                cid = id->AsString();
        } catch (const JsonError& error) {
            // As on a cluster, a message that cannot be read ends the socket.
            LogLine("warn", fmt::format("socket of {}: a message that is no JSON object", _session.Token.UserId));
            CloseForBadMessage();
            return;
        }
        Json reply;
        if (envelope.Find("ping")) {
            reply = Json::Object({{"pong", Json::Object()}});
        } else if (envelope.Find("status_update")) {
            reply = Json::Object();
        } else if (const Json* rpc = envelope.Find("rpc"); rpc && rpc->IsObject()) {
            const Json* id = rpc->Find("id");
            const Json* payload = rpc->Find("payload");
            if (!id || !id->IsString() || (payload && !payload->IsNull() && !payload->IsString())) {
                reply = SocketError(3, "Invalid rpc: id and payload must be texts.");
            } else {
                try {
                    // The token may have ended or the account gone since the socket opened.
                    _api.CheckSession(_token);
                    const std::string answer = _api.CallRpc(&_session, id->AsString(),
                                                            payload && payload->IsString() ? payload->AsString() : "");
                    reply = Json::Object({{"rpc", Json::Object({{"id", id->AsString()}, {"payload", answer}})}});
                } catch (const ApiError& error) {
                    reply = SocketError(error.GetCode() == Code::NotFound ? 6 : 7, error.what());
                } catch (const std::exception& error) {
                    LogLine("error", fmt::format("socket rpc: {}", error.what()));
                    reply = SocketError(0, "Internal server error.");
                }
            }
        } else {
            LogLine("warn", fmt::format("socket of {}: an unrecognised message", _session.Token.UserId));
            CloseForBadMessage();
            return;
        }
        if (!cid.empty())
            reply.Set("cid", cid);
        Send(reply.Dump());
    }

    websocket::stream<beast::tcp_stream> _socket;
    Connections::Slot _slot;
    asio::system_timer _expiry;
    Network& _network;
    Api& _api;
    Session _session;
    std::string _token;
    beast::flat_buffer _buffer;
    std::deque<std::string> _outgoing;
    bool _joined = false;
    bool _closing = false;
};

namespace {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, Network& network, Api& api)
        : _stream(std::move(socket)), _slot(network.OpenConnections().Open()), _network(network), _api(api) {}

    void Read() {
        _parser.emplace();
        _parser->header_limit(MaxHeaderBytes);
        _parser->body_limit(Network::MaxBodyBytes);
        _stream.expires_after(ReadTimeout);
        if (_buffer.size() > 0) {
            ReadRequest();
            return;
        }
        // Until the first bytes of the request come, the connection gives way to a new one at the limit.
        GiveWayWhileIdle();
        _stream.async_read_some(_buffer.prepare(FirstReadBytes),
                                [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    self->_idle.Clear();
                                    self->_buffer.commit(bytes);
                                    if (error)
                                        self->OnRead(error);
                                    else
                                        self->ReadRequest();
                                });
    }

private:
    /// Reads the rest of a request, of which some has come. Until it is whole, a connection whose request falls
    /// behind gives way to a new one at the limit, as an idle one does, however often a byte of it comes.
    void ReadRequest() {
        if (!_partSince) {
            _partSince = std::chrono::steady_clock::now();
            _partBytes = _buffer.size();
            GiveWayWhileBehind();
        }
        http::async_read_some(_stream, _buffer, *_parser,
                              [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                  self->_partBytes += bytes;
                                  if (!error && !self->_parser->is_done()) {
                                      self->ReadRequest();
                                      return;
                                  }
                                  self->_idle.Clear();
                                  self->_partSince.reset();
                                  self->OnRead(error);
                              });
    }

    void GiveWayWhileBehind() {
        _idle = _network.OpenConnections().Idle(
            [this] {
                if (!Connections::IsBehind(std::chrono::steady_clock::now() - *_partSince, _partBytes))
                    return false;
                _stream.close();
                _slot = {};
                return true;
            },
            Connections::Waiting::RestOfRequest);
    }

    /// Marks the connection as one that may be closed to make room, and closes it then, at once: its file is free
    /// for the connection that takes its place. One whose request has come, but is not read yet, stays, unless the
    /// server is ending it anyway.
    void GiveWayWhileIdle(bool ending = false) {
        _idle = _network.OpenConnections().Idle([this, ending] {
            beast::error_code error;
            if (!ending && _stream.socket().available(error) > 0 && !error)
                return false;
            _stream.close();
            _slot = {};
            return true;
        });
    }

    void OnRead(beast::error_code error) {
        if (error == asio::error::operation_aborted)
            return;
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset) {
            Close();
            return;
        }
        if (error) {
            LogLine("warn", fmt::format("request from {}: {}", Address(_stream.socket()), error.message()));
            // Headers over the limit are refused by the HTTP layer, before the API, in its own plain form.
            if (error == http::error::header_limit) {
                Reply({431, "431 Request Header Fields Too Large", "text/plain; charset=utf-8"}, 11, false);
                return;
            }
            const ApiError refusal = error == http::error::body_limit
                                         ? ApiError(Code::InvalidArgument, "The request is too large.")
                                         : ApiError(Code::InvalidArgument, "The request is malformed.");
            Reply(Api::ErrorResponse(refusal), 11, false);
            return;
        }
        http::request<http::string_body> request = _parser->release();
        std::string path;
        std::multimap<std::string, std::string> query;
        SplitTarget(request.target(), path, query);

        if (websocket::is_upgrade(request)) {
            Upgrade(std::move(request), path, query);
            return;
        }
        HttpRequest call;
        call.Method = std::string(request.method_string());
        call.Path = std::move(path);
        call.Query = std::move(query);
        call.Authorization = std::string(request[http::field::authorization]);
        call.Body = std::move(request.body());
        call.ClientAddress = Address(_stream.socket(), &call.ClientPort);
        Reply(_api.Handle(call), request.version(), request.keep_alive());
    }

    void Upgrade(http::request<http::string_body> request, const std::string& path,
                 const std::multimap<std::string, std::string>& query) {
        const auto token = query.find("token");
        const auto format = query.find("format");
        try {
            if (path != "/ws")
                throw ApiError(Code::NotFound, "Not Found");
            if (format != query.end() && format->second != "json")
                throw ApiError(Code::InvalidArgument, "This server speaks only the JSON format.");
            if (token == query.end() || token->second.empty())
                throw ApiError(Code::Unauthenticated, "Auth token required");
            Session session{_api.CheckSession(token->second), {}, {}};
            session.ClientAddress = Address(_stream.socket(), &session.ClientPort);
            _stream.expires_never();
            std::make_shared<SocketSession>(_stream.release_socket(), std::move(_slot), _network, _api, session,
                                            token->second)
                ->Start(std::move(request));
        } catch (const ApiError& error) {
            LogLine("warn", fmt::format("socket from {}: code {}, {}", Address(_stream.socket()),
                                        static_cast<int>(error.GetCode()), error.what()));
            // A socket refused for its token is answered in plain text, as a cluster answers it.
            if (error.GetCode() == Code::Unauthenticated)
                Reply({401, "Missing or invalid token\n", "text/plain; charset=utf-8"}, request.version(), false);
            else
                Reply(Api::ErrorResponse(error), request.version(), false);
        }
    }

    void Reply(HttpResponse answer, unsigned version, bool keepAlive) {
        auto response =
            std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.Status), version);
        response->set(http::field::content_type, answer.ContentType);
        response->set(http::field::server, "pelagrin-server");
        response->keep_alive(keepAlive);
        response->body() = std::move(answer.Body);
        response->prepare_payload();
        http::async_write(_stream, *response,
                          [self = shared_from_this(), response, keepAlive](beast::error_code error, std::size_t) {
                              if (error)
                                  self->Close();
                              else if (!keepAlive)
                                  self->Linger();
                              else
                                  self->Read();
                          });
    }

    void Close() {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    /// Ends the connection after an answer, but reads on, and drops, what the client still sends until it closes its
    /// side. A socket closed with data unread resets the connection, and a client still sending, such as the rest of
    /// a refused body, would then lose the answer that it has not read yet.
    void Linger() {
        Close();
        GiveWayWhileIdle(true);
        _stream.expires_after(LingerTimeout);
        Drain();
    }

    void Drain() {
        _stream.async_read_some(asio::buffer(_drained),
                                [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    self->_drainedBytes += bytes;
                                    if (!error && self->_drainedBytes < LingerBytes)
                                        self->Drain();
                                });
    }

    beast::tcp_stream _stream;
    Connections::Slot _slot;
    Connections::IdleMark _idle;
    Network& _network;
    Api& _api;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::array<char, 16 * 1024> _drained;
    std::size_t _drainedBytes = 0;
    /// Since the first bytes of a request that is not whole yet, and how many of it have come.
    std::optional<std::chrono::steady_clock::time_point> _partSince;
    std::size_t _partBytes = 0;
};

}

Network::Network(asio::io_context& context, const tcp::endpoint& endpoint, std::size_t capacity)
    : _context(context), _acceptor(context), _holdBack(context), _connections(capacity) {
    _acceptor.open(endpoint.protocol());
    _acceptor.set_option(asio::socket_base::reuse_address(true));
    _acceptor.bind(endpoint);
    _acceptor.listen(asio::socket_base::max_listen_connections);
}

void Network::Start(Api& api) {
    _api = &api;
    Accept();
}

unsigned short Network::Port() const {
    return _acceptor.local_endpoint().port();
}

void Network::Accept() {
    if (!_connections.MakeRoom()) {
        HoldBack();
        return;
    }
    _acceptor.async_accept(_context, [this](beast::error_code error, tcp::socket socket) {
        if (!error) {
            std::make_shared<HttpSession>(std::move(socket), *this, *_api)->Read();
        } else if (IsShortOfResources(error) &&
                   !_connections.GiveWay(fmt::format("taking a connection: {}", error.message()))) {
            // Tried again at once, the call would fail again at once: the connections wait in the queue instead.
            HoldBack();
            return;
        }
        Accept();
    });
}

void Network::HoldBack() {
    _holdBack.expires_after(HoldBackTime);
    _holdBack.async_wait([this](beast::error_code error) {
        if (!error)
            Accept();
    });
}

void Network::Push(const std::string& userId, const Json& envelope) {
    const auto found = _sockets.find(userId);
    if (found == _sockets.end())
        return;
    const std::string text = Api::WithoutDefaults(envelope).Dump();
    for (SocketSession* session : found->second)
        session->Send(text);
}

int Network::CountSockets(const std::string& userId) const {
    const auto found = _sockets.find(userId);
    return found == _sockets.end() ? 0 : static_cast<int>(found->second.size());
}

void Network::CloseSockets(const std::string& userId) {
    const auto found = _sockets.find(userId);
    if (found == _sockets.end())
        return;
    // Each one leaves the set as it closes.
    const std::set<SocketSession*> sockets = found->second;
    for (SocketSession* session : sockets)
        session->Close();
}

void Network::Join(const std::string& userId, const std::string& tokenId, SocketSession* session) {
    _sockets[userId].insert(session);
    std::deque<SocketSession*>& ofSession = _sessionSockets[tokenId];
    ofSession.push_back(session);
    if (ofSession.size() <= MaxSocketsPerSession)
        return;
    // It leaves the lists as it closes.
    SocketSession* first = ofSession.front();
    LogLine("warn", fmt::format("socket of {}: its session opened more than {} sockets; the first one is closed",
                                userId, MaxSocketsPerSession));
    first->Close();
}

void Network::Leave(const std::string& userId, const std::string& tokenId, SocketSession* session) {
    if (const auto found = _sockets.find(userId); found != _sockets.end()) {
        found->second.erase(session);
        if (found->second.empty())
            _sockets.erase(found);
    }
    if (const auto found = _sessionSockets.find(tokenId); found != _sessionSockets.end()) {
        std::erase(found->second, session);
        if (found->second.empty())
            _sessionSockets.erase(found);
    }
}

}
