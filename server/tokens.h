#pragma once

#include "runtime/json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Pelagrin::Server {

using Vars = std::map<std::string, std::string>;

/// What a signed token says.
struct Claims {
    std::string TokenId;
    std::string UserId;
    std::string Username;
    Vars Variables;
    std::int64_t Expires = 0;
    std::int64_t IssuedAt = 0;
    /// The account's sessions that a logout from all of them has not ended carry its current generation.
    std::int64_t Generation = 0;
};

enum class TokenKind { Session, Refresh };

/// Signs and checks the JWTs (HS256) of sessions. Session and refresh tokens are signed with different keys, so that
/// neither can stand in for the other.
class TokenSigner {
public:
    /// The keys come from the secret and from this run: a server started again takes none of the tokens it signed
    /// before.
    explicit TokenSigner(const std::string& secret);

    std::string Sign(TokenKind kind, const Claims& claims) const;
    /// Nothing when the token is malformed, forged, signed for the other kind, or expired at `now`.
    std::optional<Claims> Check(TokenKind kind, const std::string& token, std::int64_t now) const;

private:
    const std::string& KeyOf(TokenKind kind) const { return kind == TokenKind::Session ? _sessionKey : _refreshKey; }

    std::string _run;
    std::string _sessionKey;
    std::string _refreshKey;
};

/// The payload of a JWT whose signature is not checked (the test identities), or nothing when it is no JWT.
std::optional<Json> UnverifiedPayload(const std::string& token);

}
