// The only file that sees Beast, which is slow to compile: keep headers that change out of it.
#include "platform/desktop/http_fetch.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <stdexcept>

namespace Pelagrin::Platform {

namespace {

namespace Asio = boost::asio;
namespace Http = boost::beast::http;
using Deadline = std::chrono::steady_clock::time_point;

// Five redirects allow six requests, the first one included.
constexpr int MaxRedirects = 5;

// Authority keeps the port as the address wrote it, for the Host header, while Host and Port are
// split for the connection.
struct Address {
    bool IsSecure = false;
    std::string Authority;
    std::string Host;
    std::string Port;
    std::string Target;
};

Address ParseAddress(const std::string& url) {
    const bool isSecure = url.starts_with("https://");
    // Blanks and control characters, line breaks among them, would break up the request line. The
    // letter is unsigned so that bytes above 127 do not come out negative and count as blanks.
    const bool hasBlanks = std::ranges::any_of(url, [](unsigned char letter) { return letter <= ' '; });
    if (hasBlanks || (!isSecure && !url.starts_with("http://"))) {
        throw std::invalid_argument("Not a web address: " + url);
    }
    const size_t start = url.find("//") + 2;
    const size_t end = std::min(url.find_first_of("/?", start), url.size());
    const std::string authority = url.substr(start, end - start);
    const std::string target = url.substr(end);
    const size_t colon = authority.rfind(':');
    const std::string defaultPort = isSecure ? "443" : "80";
    // host:8080?q=1 gives Host host, Port 8080 and Target /?q=1. Without a colon, substr(0, npos)
    // keeps the whole authority as Host and the scheme's port is used.
    return {isSecure, authority, authority.substr(0, colon),
            colon == std::string::npos ? defaultPort : authority.substr(colon + 1),
            target.starts_with('/') ? target : '/' + target};
}

/// One request on one connection. Asio's time-outs need its asynchronous calls, so each is started and then run out.
class Exchange {
public:
    Exchange(Address address, Deadline deadline) : _address(std::move(address)), _deadline(deadline) {}

    HttpResponse Run(HttpMethod method) {
        // This lookup blocks and the deadline does not cut it short; the absolute deadline set
        // next spans connecting, handshake, writing and reading together.
        const auto endpoints = Asio::ip::tcp::resolver(_io).resolve(_address.Host, _address.Port);
        _stream.next_layer().expires_at(_deadline);
        Await([&](auto done) { _stream.next_layer().async_connect(endpoints, done); });
        if (!_address.IsSecure) {
            return Converse(_stream.next_layer(), method);
        }
        Handshake();
        return Converse(_stream, method);
    }

private:
    void Await(auto start) {
        boost::system::error_code result;
        start([&result](boost::system::error_code error, auto&&...) { result = error; });
        // run leaves the context stopped once it is out of work, so without restart the next
        // operation would never be carried out.
        _io.restart();
        _io.run();
        if (result) {
            throw std::runtime_error(result.message());
        }
    }

    void Handshake() {
        _tls.set_default_verify_paths();
        _stream.set_verify_mode(Asio::ssl::verify_peer);
        // verify_peer checks the chain of certificates; this callback also demands that the
        // certificate names the host.
        _stream.set_verify_callback(Asio::ssl::host_name_verification(_address.Host));
        // Tells the server which host is wanted, so that one serving several can pick the matching
        // certificate.
        SSL_set_tlsext_host_name(_stream.native_handle(), _address.Host.c_str());
        Await([&](auto done) { _stream.async_handshake(Asio::ssl::stream_base::client, done); });
    }

    HttpResponse Converse(auto& stream, HttpMethod method) {
        const bool isHead = method == HttpMethod::Head;
        Http::request<Http::empty_body> request(isHead ? Http::verb::head : Http::verb::get, _address.Target, 11);
        request.set(Http::field::host, _address.Authority);
        Await([&](auto done) { Http::async_write(stream, request, done); });

        boost::beast::flat_buffer buffer;
        Http::response_parser<Http::string_body> parser;
        // An answer to HEAD may state a length yet carries no body; without skip the read would
        // wait for it.
        parser.skip(isHead);
        Await([&](auto done) { Http::async_read(stream, buffer, parser, done); });

        HttpResponse response{.Status = static_cast<int>(parser.get().result_int()), .Body = parser.get().body()};
        for (const auto& field : parser.get()) {
            std::string name(field.name_string());
            // Names are lowered so that lookups such as "location" match however the server wrote
            // them; a repeated field keeps its last value.
            std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
            response.Headers[name] = std::string(field.value());
        }
        return response;
    }

    Address _address;
    Deadline _deadline;
    // _stream is built from _io and _tls, so both must be declared before it; it is then also
    // destroyed before them.
    Asio::io_context _io;
    Asio::ssl::context _tls{Asio::ssl::context::tls_client};
    Asio::ssl::stream<boost::beast::tcp_stream> _stream{_io, _tls};
};

HttpResponse FollowRedirects(const HttpRequest& request) {
    const std::chrono::milliseconds timeout(static_cast<int>(request.TimeoutSeconds * 1000));
    // One deadline serves the whole chain, so redirects win no extra time: 1.5 seconds is 1500
    // milliseconds in all.
    const Deadline deadline = std::chrono::steady_clock::now() + timeout;
    Address address = ParseAddress(request.Url);
    for (int redirects = 0; redirects <= MaxRedirects; ++redirects) {
        HttpResponse response = Exchange(address, deadline).Run(request.Method);
        if (response.Status / 100 != 3 || !response.Headers.contains("location")) {
            return response;
        }
        const std::string& location = response.Headers["location"];
        // A location such as /new keeps scheme, host and port; one without a leading slash must be
        // a full web address, or ParseAddress throws.
        const std::string origin = (address.IsSecure ? "https://" : "http://") + address.Authority;
        address = ParseAddress(location.starts_with('/') ? origin + location : location);
    }
    throw std::runtime_error("Too many redirects");
}

}

// Failures of parsing, lookup, connection or reading come back as Error, while a status such as
// 404 is an ordinary response.
HttpResponse Fetch(const HttpRequest& request) {
    // A request may still be running when the process ends, and the library must not be taken down under it.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    try {
        return FollowRedirects(request);
    } catch (const std::exception& error) {
        return {.Error = error.what()};
    }
}

}
