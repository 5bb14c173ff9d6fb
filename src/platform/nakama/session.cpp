/*
 * Reads the claims out of the server's tokens and keeps them beside the tokens in a Session. Both
 * the constructor and a later refresh go through Update, which splits a token at its dots, decodes
 * the middle part and parses it as JSON. Expiry is then judged from the stored times, without
 * another look at the tokens.
 */
#include "platform/nakama/session.h"

#include "runtime/json.h"
#include "runtime/serialization.h"

#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama {

namespace {

// Takes both base64 alphabets and needs no padding. "YWI" holds 18 bits: "a" comes out after the
// second letter, "b" after the third, and the last 2 bits are dropped.
std::string DecodeBase64Url(std::string_view text) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char letter : text) {
        int value = 0;
        if (letter >= 'A' && letter <= 'Z')
            value = letter - 'A';
        else if (letter >= 'a' && letter <= 'z')
            value = letter - 'a' + 26;
        else if (letter >= '0' && letter <= '9')
            value = letter - '0' + 52;
        else if (letter == '-' || letter == '+')
            value = 62;
        else if (letter == '_' || letter == '/')
            value = 63;
        else if (letter == '=')
            break;
        else
            throw std::invalid_argument("A token holds a letter that is not base64");
        // Old bits are never cleared: at most 12 are pending, the mask below picks the byte, and
        // the rest shift out at the top.
        bits = bits << 6 | value;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return bytes;
}

}

std::string EncodeBase64Url(std::string_view bytes) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    uint32_t bits = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += letters[bits >> count & 0x3F];
        }
    }
    // The 2 or 4 bits left over are filled up with zeros to one more letter, and no "=" follows:
    // "a" gives "YQ".
    if (count > 0)
        text += letters[bits << (6 - count) & 0x3F];
    return text;
}

/// The claims of a token, which the client reads without checking the signature: that is the server's job.
Json ClaimsOf(std::string_view token) {
    // The claims lie between the first two dots, so a token with fewer than two is refused.
    const size_t first = token.find('.');
    const size_t second = first == token.npos ? token.npos : token.find('.', first + 1);
    if (second == token.npos)
        throw std::invalid_argument("Not a token of the server's");
    try {
        Json claims = Json::Parse(DecodeBase64Url(token.substr(first + 1, second - first - 1)));
        if (!claims.IsObject())
            throw std::invalid_argument("A token's claims are no object");
        return claims;
    } catch (const JsonError&) {
        // Callers get one exception type, whether the dots, the base64 or the JSON is wrong.
        throw std::invalid_argument("A token's claims are not JSON");
    }
}

namespace {

DateTime ExpiryOf(const Json& claims) {
    const Json* expiry = claims.Find("exp");
    // Without an integer expiry the time is MinValue, so the token counts as expired at once.
    return expiry && expiry->IsInteger() ? DateTime::FromUnixSeconds(expiry->AsInt64()) : DateTime::MinValue();
}

std::string TextOf(const Json& claims, std::string_view name) {
    const Json* value = claims.Find(name);
    return value && value->IsString() ? value->AsString() : "";
}

}

Session::Session(std::string authToken, std::string refreshToken, bool created) : _created(created) {
    Update(std::move(authToken), std::move(refreshToken));
}

Ref<Session> Session::Restore(std::string authToken, std::string refreshToken) {
    return Make<Session>(std::move(authToken), std::move(refreshToken));
}

bool Session::IsExpired() const {
    // Goes by this device's clock, so a clock that is wrong shifts the answer.
    return HasExpired(DateTime::UtcNow());
}

bool Session::IsRefreshExpired() const {
    return HasRefreshExpired(DateTime::UtcNow());
}

void Session::Update(std::string authToken, std::string refreshToken) {
    // Both are read before anything changes, so that a token that cannot be read leaves the session as it was.
    const Json claims = ClaimsOf(authToken);
    // With no new refresh token, the old one stays and so must its expiry.
    const DateTime refreshExpireTime = refreshToken.empty() ? _refreshExpireTime : ExpiryOf(ClaimsOf(refreshToken));
    const Json* vars = claims.Find("vrs");
    // The conversion can throw, but it runs before the first field is assigned, so the session is
    // still whole then.
    _vars = vars && vars->IsObject() ? FromJson<Variables>(*vars) : Variables{};
    _userId = TextOf(claims, "uid");
    _username = TextOf(claims, "usn");
    _expireTime = ExpiryOf(claims);
    _authToken = std::move(authToken);
    _refreshExpireTime = refreshExpireTime;
    if (!refreshToken.empty())
        _refreshToken = std::move(refreshToken);
}

std::string Session::Describe() const {
    return fmt::format("user {} ({}), expires {}, refresh expires {}", _userId, _username, _expireTime.ToString("O"),
                       _refreshExpireTime.ToString("O"));
}

}
