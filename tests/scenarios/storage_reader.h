/*
 * Signs in to a game account over plain HTTP on the loopback address, then fetches or replaces
 * that account's stored progress. A sign-in comes first, because its Account carries the token and
 * user id that the storage requests need. Requests all go through one blocking exchange that opens
 * a new connection, sends JSON and hands back a status with the body, where status 0 stands for no
 * usable answer. The reader keeps nothing between calls but the port and server key, so a caller
 * holds the Account and passes it in each time.
 */
#pragma once

#include "runtime/json.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Pelagrin::Game {

/// The player's copy as the server's storage API gives it.
struct StoredCopy {
    // Empty when the account holds no copy; otherwise it can be handed back to Write as the
    // version being replaced.
    std::string Version;
    /// The player's level as the server's summary counts it, the main sequence's and the endless levels past it
    /// together, as the game does; -1 for a copy without a level.
    int Level = -1;
    Json Progress;
    /// The endless levels of that, past the main sequence's end.
    int EndlessLevels = 0;
};

/// Reads accounts' copies through the server's HTTP API, as a client of its own would, on a thread of the test's:
/// it signs in to the account by an identity the account holds (never creating one) and reads "MainProgress". Any
/// failure of the server (down, refusing) answers none.
class StorageReader {
public:
    StorageReader(int port, std::string serverKey) : _port(port), _serverKey(std::move(serverKey)) {}

    /// The account's user id and a session token, signed in by device or with a Google identity token.
    struct Account {
        // Taken from the token's own claims at sign-in; Read needs it to name the object, while
        // Write relies on the token alone.
        std::string UserId;
        std::string Token;
    };
    std::optional<Account> SignInByDevice(const std::string& deviceId) const {
        return SignIn("/v2/account/authenticate/device?create=false", Json::Object({{"id", deviceId}}));
    }
    std::optional<Account> SignInWithGoogle(const std::string& idToken) const {
        return SignIn("/v2/account/authenticate/google?create=false", Json::Object({{"token", idToken}}));
    }

    /// The account's copy: none when the server does not answer, a copy with an empty version when it holds none.
    std::optional<StoredCopy> Read(const Account& account) const {
        // Asks for one object by its full id, which is why only the first item of the answer is
        // looked at below.
        const Json ids = Json::Object({{"object_ids", Json::Array({Json::Object({{"collection", "MainProgress"},
                                                                                 {"key", "PlayerProgress"},
                                                                                 {"user_id", account.UserId}})})}});
        const auto [status, body] = Call("POST", "/v2/storage", "Bearer " + account.Token, ids.Dump());
        if (status != 200)
            return std::nullopt;
        const Json answer = Json::Parse(body);
        const Json* objects = answer.Find("objects");
        if (!objects || objects->Items().empty())
            return StoredCopy{};
        const Json& object = objects->Items().front();
        // The stored value is a string that itself holds JSON, so it takes a second parse after
        // the answer's own; Write does the reverse with Dump.
        StoredCopy copy{object.At("version").AsString(), -1, Json::Parse(object.At("value").AsString())};
        // A missing or non-integer main level leaves Level at -1 and EndlessLevels at 0, even if
        // endless progress is present. With a main level of 40 and an endless one of 3, Level
        // becomes 43 and EndlessLevels 3.
        if (const Json* level = copy.Progress.IsObject() ? copy.Progress.Find("MahjongLevel") : nullptr;
            level && level->IsInteger()) {
            const Json* endless = copy.Progress.Find("InfinityLevels");
            endless = endless && endless->IsObject() ? endless->Find("LevelProgress") : nullptr;
            copy.EndlessLevels = endless && endless->IsInteger() ? endless->AsInt() : 0;
            copy.Level = level->AsInt() + copy.EndlessLevels;
        }
        return copy;
    }

    /// Writes the copy as another device of the account would, on the version it read (none writes without one).
    bool Write(const Account& account, const Json& progress, const std::string& version) const {
        Json object = Json::Object({{"collection", "MainProgress"},
                                    {"key", "PlayerProgress"},
                                    {"value", progress.Dump()},
                                    {"permission_read", 1},
                                    {"permission_write", 1}});
        // An empty version is left out of the object altogether rather than sent as an empty
        // string.
        if (!version.empty())
            object.Set("version", version);
        const auto [status, body] = Call("PUT", "/v2/storage", "Bearer " + account.Token,
                                         Json::Object({{"objects", Json::Array({object})}}).Dump());
        return status == 200;
    }

private:
    std::optional<Account> SignIn(const std::string& path, const Json& body) const {
        // Basic authorization encodes "user:password"; the server key is the user and the password
        // is empty, hence the trailing colon.
        const auto [status, answer] = Call("POST", path, "Basic " + Base64(_serverKey + ":"), body.Dump());
        if (status != 200)
            return std::nullopt;
        const Json session = Json::Parse(answer);
        const std::string token = session.At("token").AsString();
        // The token's payload names the user.
        const size_t first = token.find('.');
        // The payload lies between the two dots: in "aa.bbbb.cc" they are at 2 and 7, so 4
        // characters are taken from position 3.
        const size_t second = token.find('.', first + 1);
        const Json claims = Json::Parse(FromBase64Url(token.substr(first + 1, second - first - 1)));
        return Account{claims.At("uid").AsString(), token};
    }

    // Makes one request and returns its HTTP status and decoded body. A refused connection or an
    // answer without a complete head gives {0, ""}, which callers treat like any status other than
    // 200.
    std::pair<int, std::string> Call(const std::string& method, const std::string& path,
                                     const std::string& authorization, const std::string& body) const {
        const int connection = socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{.tv_sec = 10, .tv_usec = 0};
        // The limits apply to each single receive or send, not to the exchange as a whole, and
        // keep a silent server from hanging the test.
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{.sin_family = AF_INET,
                            .sin_port = htons(static_cast<uint16_t>(_port)),
                            .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(connection);
            return {0, ""};
        }
        const std::string request =
            method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + authorization +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        // One send may take only part of the request, so the loop continues from what was
        // accepted. MSG_NOSIGNAL turns a connection closed by the server into an error result
        // instead of a SIGPIPE, which by default ends the process.
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t wrote = send(connection, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += static_cast<size_t>(wrote);
        }
        std::string answer;
        char buffer[8192];
        // Reads until the server closes, which the request's "Connection: close" asks for; an
        // error or timeout ends the loop too.
        for (ssize_t got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(got));
        close(connection);
        const size_t space = answer.find(' ');
        const size_t head = answer.find("\r\n\r\n");
        if (space == std::string::npos || head == std::string::npos)
            return {0, ""};
        // Header names are case-insensitive, so a lowercased copy is searched and the body keeps
        // its case.
        std::string headers = answer.substr(0, head);
        for (char& c : headers)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string text = answer.substr(head + 4);
        if (headers.find("transfer-encoding: chunked") != std::string::npos)
            text = Unchunked(text);
        // In "HTTP/1.1 200 OK" the number starts after the first space, and atoi stops at the next
        // one.
        return {std::atoi(answer.c_str() + space + 1), text};
    }

    // Joins the chunks, each a hexadecimal length line, that many bytes and a line break. For
    // "4\r\nabcd\r\n0\r\n" the first line ends at 1, "abcd" is taken from 3, and the next length
    // is read at 1 + 2 + 4 + 2 = 9, where 0 ends the body.
    static std::string Unchunked(const std::string& text) {
        std::string body;
        for (size_t at = 0;;) {
            const size_t line = text.find("\r\n", at);
            if (line == std::string::npos)
                return body;
            const size_t length = std::stoul(text.substr(at, line - at), nullptr, 16);
            if (length == 0)
                return body;
            body += text.substr(line + 2, length);
            at = line + 2 + length + 2;
        }
    }

    static std::string Base64(const std::string& text) {
        static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < text.size(); i += 3) {
            // Packs three bytes into 24 bits, with zeros for those past the end, whose output
            // places become "=". "k:" gives "azo=".
            const unsigned n = static_cast<unsigned char>(text[i]) << 16 |
                               (i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) << 8 : 0) |
                               (i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0);
            out += Alphabet[n >> 18 & 63];
            out += Alphabet[n >> 12 & 63];
            out += i + 1 < text.size() ? Alphabet[n >> 6 & 63] : '=';
            out += i + 2 < text.size() ? Alphabet[n & 63] : '=';
        }
        return out;
    }
    static std::string FromBase64Url(const std::string& text) {
        std::string out;
        unsigned buffer = 0;
        int bits = 0;
        for (const char c : text) {
            int value = -1;
            if (c >= 'A' && c <= 'Z')
                value = c - 'A';
            else if (c >= 'a' && c <= 'z')
                value = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                value = c - '0' + 52;
            else if (c == '-' || c == '+')
                value = 62;
            else if (c == '_' || c == '/')
                value = 63;
            // Characters outside the alphabet, "=" padding included, are skipped.
            if (value < 0)
                continue;
            buffer = buffer << 6 | static_cast<unsigned>(value);
            bits += 6;
            // A byte is emitted once 8 bits are waiting: "azo" brings 18 bits, which give "k:" and
            // leave 2 unused. Old bits may overflow out of the unsigned buffer, since only its
            // lowest 12 are ever read.
            if (bits >= 8) {
                bits -= 8;
                out += static_cast<char>(buffer >> bits & 0xff);
            }
        }
        return out;
    }

    int _port;
    std::string _serverKey;
};

}
