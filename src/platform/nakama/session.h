#pragma once

#include "platform/nakama/api.h"
#include "runtime/date_time.h"
#include "runtime/json.h"
#include "runtime/object.h"

namespace Pelagrin::Platform::Nakama {

std::string EncodeBase64Url(std::string_view bytes);
/// The claims of a JSON web token, read without checking its signature, which is the server's to check. Throws
/// `std::invalid_argument` for text that is no token.
Json ClaimsOf(std::string_view token);

/// A signed-in user's pair of tokens and what the server wrote into them. A refresh renews the tokens of this very
/// object, so that everyone who holds it sees the new ones. Its description for logs leaves the tokens out.
class Session : public virtual Object {
public:
    /// Reads both tokens; throws `std::invalid_argument` when the access token is no token of the server's.
    Session(std::string authToken, std::string refreshToken, bool created = false);

    /// The same as the constructor, for a session kept from an earlier run.
    static Ref<Session> Restore(std::string authToken, std::string refreshToken);

    const std::string& AuthToken() const { return _authToken; }
    const std::string& RefreshToken() const { return _refreshToken; }
    /// Whether the sign-in that made this session made the account too.
    bool Created() const { return _created; }
    const std::string& UserId() const { return _userId; }
    const std::string& Username() const { return _username; }
    /// What the game wrote into the session at sign-in.
    const Variables& Vars() const { return _vars; }
    DateTime ExpireTime() const { return _expireTime; }
    /// MinValue when the refresh token holds no expiry (or there is none).
    DateTime RefreshExpireTime() const { return _refreshExpireTime; }

    bool HasExpired(DateTime utc) const { return utc >= _expireTime; }
    bool HasRefreshExpired(DateTime utc) const { return utc >= _refreshExpireTime; }
    bool IsExpired() const;
    bool IsRefreshExpired() const;

    /// Takes the tokens of a refresh. An empty refresh token keeps the one it has.
    void Update(std::string authToken, std::string refreshToken);

    /// The user, the name and the expiry times; never the tokens.
    std::string Describe() const;

private:
    std::string _authToken;
    std::string _refreshToken;
    bool _created = false;
    std::string _userId;
    std::string _username;
    Variables _vars;
    DateTime _expireTime;
    DateTime _refreshExpireTime;
};

}
