#pragma once

#include "backend.h"
#include "tokens.h"

#include <map>
#include <string>

namespace Pelagrin::Server {

class LuaRuntime;

struct Settings {
    std::string ServerKey = "defaultkey";
    /// The key of server-to-server procedure calls (`?http_key=…`), which run without a user.
    std::string HttpKey = "defaulthttpkey";
    bool AcceptTestIdentities = false;
    std::int64_t TokenExpirySeconds = 7200;
    std::int64_t RefreshTokenExpirySeconds = 7 * 24 * 3600;
};

struct HttpRequest {
    std::string Method;
    /// Without the query.
    std::string Path;
    std::multimap<std::string, std::string> Query;
    std::string Authorization;
    std::string Body;
    std::string ClientAddress;
    std::string ClientPort;
};

struct HttpResponse {
    int Status = 200;
    std::string Body = "{}";
    std::string ContentType = "application/json";
};

/// Who a session token names, and which module hooks and procedures see as their context.
struct Session {
    Claims Token;
    std::string ClientAddress;
    std::string ClientPort;
};

/// The HTTP API: routes a request, checks the server key or the session token, and answers in the server's JSON
/// form. Each refusal is logged on one line and answered as {"code": …, "message": …}.
class Api {
public:
    Api(Backend& backend, const TokenSigner& signer, LuaRuntime& runtime, Settings settings)
        : _backend(backend), _signer(signer), _runtime(runtime), _settings(std::move(settings)) {}

    HttpResponse Handle(const HttpRequest& request);

    /// Checks a session token as every call does. Unauthenticated when it is forged, expired, ended or its account
    /// gone.
    Claims CheckSession(const std::string& token);
    /// A remote procedure, for the HTTP API and the socket alike; without a session it runs as the server's own call.
    std::string CallRpc(const Session* session, const std::string& id, const std::string& payload);

    static HttpResponse ErrorResponse(const ApiError& error, bool isRpc = false);
    /// The JSON as the cluster writes it: members that hold their type's default (false, 0, "", empty) are left out.
    static Json WithoutDefaults(Json json);

private:
    /// `raw` is set when the answer is a body of its own rather than JSON.
    Json Route(const HttpRequest& request, bool& isRpc, std::optional<std::string>& raw);
    Session RequireSession(const HttpRequest& request);
    void RequireServerKey(const HttpRequest& request);

    Json Authenticate(const HttpRequest& request, IdentityKind kind);
    Json Link(const HttpRequest& request, IdentityKind kind, bool link);
    Json Refresh(const HttpRequest& request);
    Json Logout(const HttpRequest& request);
    Json GetAccount(const HttpRequest& request);
    Json UpdateAccount(const HttpRequest& request);
    Json DeleteAccount(const HttpRequest& request);
    Json ReadStorage(const HttpRequest& request);
    Json WriteStorage(const HttpRequest& request);
    Json DeleteStorage(const HttpRequest& request);
    Json ListStorage(const HttpRequest& request, const std::string& collection, std::optional<std::string> owner);
    Json ListNotifications(const HttpRequest& request);
    Json DeleteNotifications(const HttpRequest& request);
    Json Event(const HttpRequest& request);
    Json Rpc(const HttpRequest& request, const std::string& id, std::optional<std::string>& raw);

    /// The identity that a sign-in, link or unlink body names, checked for its kind. An unlink takes any text, since
    /// it only has to find what was linked.
    std::string IdentityOf(IdentityKind kind, const Json& body, bool unlink = false);
    /// A new session token, with `refresh` as its refresh token or else a new one.
    Json NewSession(const User& user, const Vars& variables, bool created, const std::string& refresh = {});
    /// Neither logged out nor ended with all the account's sessions.
    bool IsLive(const Claims& claims);
    /// The module's before hook of `name` may change the body, or refuse the call.
    Json BeforeHook(const std::string& name, const Session* session, Json body);

    Backend& _backend;
    const TokenSigner& _signer;
    LuaRuntime& _runtime;
    Settings _settings;
};

}
