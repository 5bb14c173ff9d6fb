/*
 * Turns claims into three-part signed tokens and back. Signing dumps the claims as JSON, encodes
 * header and payload, and appends an HMAC over those two encoded parts under the key of the
 * token's kind. Checking goes the other way and parses nothing until the signature matches. The
 * unverified reader shares the splitting and decoding but skips the signature, so its result
 * proves nothing about who wrote the token.
 */
#include "tokens.h"

#include "crypto.h"

namespace Pelagrin::Server {

namespace {

constexpr std::string_view Header = R"({"alg":"HS256","typ":"JWT"})";

// Succeeds only with exactly two dots. The views point into `token`, which must outlive them. For
// "ab.cde.f" the dots are at 2 and 6, so the payload is substr(3, 3), "cde". Empty parts pass here
// and are left to the later steps.
bool Split(const std::string& token, std::string_view& header, std::string_view& payload, std::string_view& signature) {
    const std::size_t first = token.find('.');
    if (first == std::string::npos)
        return false;
    const std::size_t second = token.find('.', first + 1);
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return false;
    const std::string_view all(token);
    header = all.substr(0, first);
    payload = all.substr(first + 1, second - first - 1);
    signature = all.substr(second + 1);
    return true;
}

// Bad Base64, bad JSON and JSON that is not an object, such as an array, all give nothing, so
// callers have one failure to handle.
std::optional<Json> DecodePart(std::string_view part) {
    std::string bytes;
    if (!Base64Decode(part, bytes))
        return std::nullopt;
    try {
        Json json = Json::Parse(bytes);
        if (json.IsObject())
            return json;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

// A missing member and one of another type both read as empty, which lets `Check` refuse either
// with one test.
std::string TextOf(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    return member && member->IsString() ? member->AsString() : std::string();
}

std::int64_t NumberOf(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    return member && member->IsInteger() ? member->AsInt64() : 0;
}

}

// Each run signs with keys of its own, so that a server started again refuses the tokens it gave out before, as a
// Nakama node does, whose sessions live in its memory: a client then signs in again.
TokenSigner::TokenSigner(const std::string& secret)
    : _run(RandomBytes(32)), _sessionKey(HmacSha256(secret, "session token" + _run)),
      _refreshKey(HmacSha256(secret, "refresh token" + _run)) {}

std::string TokenSigner::Sign(TokenKind kind, const Claims& claims) const {
    Json variables = Json::Object();
    for (const auto& [name, value] : claims.Variables)
        variables.Set(name, value);
    Json payload = Json::Object({{"tid", claims.TokenId},
                                 {"uid", claims.UserId},
                                 {"usn", claims.Username},
                                 {"vrs", std::move(variables)},
                                 {"exp", claims.Expires},
                                 {"iat", claims.IssuedAt}});
    // Zero is left out and `Check` reads a missing "gen" as 0, so the value survives the round
    // trip.
    if (claims.Generation != 0)
        payload.Set("gen", claims.Generation);
    const std::string signedPart = Base64UrlEncode(Header) + '.' + Base64UrlEncode(payload.Dump());
    return signedPart + '.' + Base64UrlEncode(HmacSha256(KeyOf(kind), signedPart));
}

std::optional<Claims> TokenSigner::Check(TokenKind kind, const std::string& token, std::int64_t now) const {
    std::string_view header, payload, signature;
    if (!Split(token, header, payload, signature))
        return std::nullopt;
    std::string signatureBytes;
    if (!Base64Decode(signature, signatureBytes))
        return std::nullopt;
    // The signed text is taken as received, not dumped again, so key order and spacing cannot
    // alter it. For "ab.cde.f" that is 2 + 1 + 3 = 6 characters, "ab.cde".
    const std::string signedPart(std::string_view(token).substr(0, header.size() + 1 + payload.size()));
    if (!SameSecret(signatureBytes, HmacSha256(KeyOf(kind), signedPart)))
        return std::nullopt;
    // The signature holds, so these parts are ours; the algorithm is still checked so that no other is ever taken.
    const std::optional<Json> headerJson = DecodePart(header);
    const std::optional<Json> payloadJson = DecodePart(payload);
    if (!headerJson || TextOf(*headerJson, "alg") != "HS256" || !payloadJson)
        return std::nullopt;
    Claims claims;
    claims.TokenId = TextOf(*payloadJson, "tid");
    claims.UserId = TextOf(*payloadJson, "uid");
    claims.Username = TextOf(*payloadJson, "usn");
    claims.Expires = NumberOf(*payloadJson, "exp");
    claims.IssuedAt = NumberOf(*payloadJson, "iat");
    claims.Generation = NumberOf(*payloadJson, "gen");
    // Variables that are not strings are skipped without failing the token.
    if (const Json* variables = payloadJson->Find("vrs"); variables && variables->IsObject())
        for (const auto& [name, value] : variables->Members())
            if (value.IsString())
                claims.Variables[name] = value.AsString();
    // The expiry second itself is already too late: with "exp" 100 a token passes at 99 and fails
    // at 100. A missing "exp" reads as 0 and so counts as long expired.
    if (claims.UserId.empty() || claims.TokenId.empty() || claims.Expires <= now)
        return std::nullopt;
    return claims;
}

std::optional<Json> UnverifiedPayload(const std::string& token) {
    std::string_view header, payload, signature;
    if (!Split(token, header, payload, signature))
        return std::nullopt;
    return DecodePart(payload);
}

}
