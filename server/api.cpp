/*
 * Turns an HTTP request into a JSON answer: Handle calls Route, which picks a handler by path and
 * method, and a thrown error becomes an error body. A handler first checks its caller, by server
 * key where no session exists yet and by session token otherwise. Where it has a before hook, it
 * reads the body's fields only after the hook has had its turn. Authenticate and Refresh end in
 * NewSession, whose tokens CheckSession and IsLive later judge against the signer and the store.
 * Changes made here directly on the store sit in a Transaction that is committed before the answer
 * is built.
 */
#include "api.h"

#include "api_input.h"
#include "crypto.h"
#include "log.h"
#include "lua_runtime.h"

#include <algorithm>
#include <fmt/format.h>

namespace Pelagrin::Server {

using namespace ApiInput;

namespace {

// The text that opens refusals about an identity, as in "Custom ID is already in use."
const char* DisplayName(IdentityKind kind) {
    switch (kind) {
    case IdentityKind::Device:
        return "Device ID";
    case IdentityKind::Custom:
        return "Custom ID";
    case IdentityKind::Google:
        return "Google ID";
    case IdentityKind::Apple:
        return "Apple ID";
    }
    // Reached only by a value outside the four kinds; it also gives the function a return on every
    // path.
    return "ID";
}

// Matches the last path segment exactly, case included. An unknown name gives nullopt, which Route
// lets fall through to its "Not Found".
std::optional<IdentityKind> KindOf(const std::string& name) {
    if (name == "device")
        return IdentityKind::Device;
    if (name == "custom")
        return IdentityKind::Custom;
    if (name == "google")
        return IdentityKind::Google;
    if (name == "apple")
        return IdentityKind::Apple;
    return std::nullopt;
}

// Makes a name of ten letters and does not look whether it is taken; Authenticate repeats the call
// until the store knows no such name.
std::string RandomUsername() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name;
    // The remainder picks one of the 52 letters and can't reach the array's closing zero: byte 60
    // gives index 8, 'i', and byte 200 gives index 44, 'S'.
    for (const unsigned char byte : RandomBytes(10))
        name += letters[byte % 52];
    return name;
}

}

// Works recursively on a copy and drops only object members. The elements of an array keep their
// places, so [0, ""] stays as it is.
Json Api::WithoutDefaults(Json json) {
    if (json.IsArray()) {
        Json items = Json::Array();
        for (const Json& item : json.Items())
            items.Push(WithoutDefaults(item));
        return items;
    }
    // A bare value is returned even when it is a default, since only the object that holds it can
    // leave it out.
    if (!json.IsObject())
        return json;
    Json members = Json::Object();
    for (const auto& [name, value] : json.Members()) {
        // The test sees the value before its own members are thinned out: {"a": 0, "b": {"c":
        // false}} becomes {"b": {}}, not {}. An empty "pong" is kept because the member's presence
        // is itself the message.
        const bool isDefault =
            value.IsNull() || (value.IsBool() && !value.AsBool()) || (value.IsInteger() && value.AsInt64() == 0) ||
            (value.IsString() && value.AsString().empty()) || (value.IsArray() && value.Items().empty()) ||
            (value.IsObject() && value.Members().empty() && name != "pong");
        if (!isDefault)
            members.Set(name, WithoutDefaults(value));
    }
    return members;
}

// Builds the body without WithoutDefaults, so both members are present even when the message is
// empty. A NotFound gives status 404 and code 5.
HttpResponse Api::ErrorResponse(const ApiError& error, bool isRpc) {
    Json body = Json::Object({{"code", static_cast<int>(error.GetCode())}, {"message", error.what()}});
    // Procedure callers get a third member, "error": an empty object when the module raised the
    // refusal, otherwise the message once more.
    if (isRpc)
        body.Set("error", error.FromModule() ? Json::Object() : Json(error.what()));
    return {error.HttpStatus(), body.Dump()};
}

HttpResponse Api::Handle(const HttpRequest& request) {
    // Declared outside the try block so that the catch clauses still see what Route set before a
    // handler threw.
    bool isRpc = false;
    try {
        std::optional<std::string> raw;
        Json answer = Route(request, isRpc, raw);
        // A procedure's answer is always {"payload": …}; the rest are written as the cluster writes its messages.
        if (raw)
            return {200, std::move(*raw)};
        // A procedure's answer skips WithoutDefaults, which would drop the "payload" member
        // whenever the procedure returned an empty text.
        return {200, isRpc ? answer.Dump() : WithoutDefaults(std::move(answer)).Dump()};
    } catch (const ApiError& error) {
        // ApiError derives from std::runtime_error, so its clause has to stand before the one for
        // std::exception, or each refusal would be answered as an internal error.
        LogLine("warn", fmt::format("{} {} from {}: code {}, {}", request.Method, request.Path, request.ClientAddress,
                                    static_cast<int>(error.GetCode()), error.what()));
        return ErrorResponse(error, isRpc);
    } catch (const std::exception& error) {
        // The real cause goes to the log alone; the client gets a fixed text with code 13 and
        // status 500.
        LogLine("error",
                fmt::format("{} {} from {}: {}", request.Method, request.Path, request.ClientAddress, error.what()));
        return ErrorResponse(ApiError(Code::Internal, "Internal server error."), isRpc);
    }
}

// Compares the number of segments along with their texts, so a longer path doesn't match a shorter
// route. A known path with the wrong method falls through to the same "Not Found" as an unknown
// one.
Json Api::Route(const HttpRequest& request, bool& isRpc, std::optional<std::string>& raw) {
    const std::vector<std::string> s = Segments(request.Path);
    const std::string& method = request.Method;
    const std::size_t n = s.size();
    if (n == 1 && s[0] == "healthcheck" && method == "GET")
        return Json::Object();
    if (n >= 2 && s[0] == "v2") {
        const std::string& area = s[1];
        if (area == "account") {
            if (n == 2 && method == "GET")
                return GetAccount(request);
            if (n == 2 && method == "PUT")
                return UpdateAccount(request);
            if (n == 2 && method == "DELETE")
                return DeleteAccount(request);
            // Refresh has four segments, like the identity routes below, but its last one names no
            // identity kind, so it needs a test of its own.
            if (n == 4 && method == "POST" && s[2] == "session" && s[3] == "refresh")
                return Refresh(request);
            if (n == 4 && method == "POST") {
                // For /v2/account/authenticate/device, s[2] is the action and s[3] the kind.
                if (const std::optional<IdentityKind> kind = KindOf(s[3])) {
                    if (s[2] == "authenticate")
                        return Authenticate(request, *kind);
                    if (s[2] == "link" || s[2] == "unlink")
                        return Link(request, *kind, s[2] == "link");
                }
            }
        } else if (area == "session" && n == 3 && s[2] == "logout" && method == "POST") {
            return Logout(request);
        } else if (area == "storage") {
            if (n == 2 && method == "POST")
                return ReadStorage(request);
            if (n == 2 && method == "PUT")
                return WriteStorage(request);
            if (n == 3 && s[2] == "delete" && method == "PUT")
                return DeleteStorage(request);
            // The owner is optional here and comes from the query, under either spelling; the
            // four-segment form below takes it from the path.
            if (n == 3 && method == "GET")
                return ListStorage(request, s[2], QueryValue(request, "user_id", "userId"));
            if (n == 4 && method == "GET")
                return ListStorage(request, s[2], s[3]);
        } else if (area == "notification" && n == 2) {
            if (method == "GET")
                return ListNotifications(request);
            if (method == "DELETE")
                return DeleteNotifications(request);
        } else if (area == "event" && n == 2 && method == "POST") {
            return Event(request);
        } else if (area == "rpc" && n == 3 && (method == "POST" || method == "GET")) {
            // Set before the call, so that refusals thrown inside Rpc also get the "error" member.
            isRpc = true;
            return Rpc(request, s[2], raw);
        }
    }
    throw ApiError(Code::NotFound, "Not Found");
}

// Guards the calls made without a session token, Authenticate and Refresh. A missing header and a
// wrong one are both Unauthenticated but differ in their message.
void Api::RequireServerKey(const HttpRequest& request) {
    constexpr std::string_view scheme = "Basic ";
    const std::string& header = request.Authorization;
    if (header.empty())
        throw ApiError(Code::Unauthenticated, "Server key required");
    std::string decoded;
    // The size test comes first, so a header that ends right after the scheme is refused before
    // anything is decoded. The scheme is compared with its case and its trailing space.
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0 ||
        !Base64Decode(std::string_view(header).substr(scheme.size()), decoded))
        throw ApiError(Code::Unauthenticated, "Server key invalid");
    // Basic credentials have the form name:password, and the key is the name: "abc:xyz" gives
    // "abc". Without a colon, find returns npos and substr keeps the whole text.
    const std::string key = decoded.substr(0, decoded.find(':'));
    if (!SameSecret(key, _settings.ServerKey))
        throw ApiError(Code::Unauthenticated, "Server key invalid");
}

Claims Api::CheckSession(const std::string& token) {
    // As on a cluster, a token outlives its account's deletion; the calls then find no account (code 5).
    const std::optional<Claims> claims = _signer.Check(TokenKind::Session, token, Backend::Now());
    // The signer judges the token itself, while IsLive asks the store whether it was ended early.
    // The order matters, as there are no claims to look up until the signer has accepted the
    // token.
    if (!claims || !IsLive(*claims))
        throw ApiError(Code::Unauthenticated, "Auth token invalid");
    return *claims;
}

// Nearly every handler for a signed-in player starts here, and takes the user id from the result
// rather than from the request.
Session Api::RequireSession(const HttpRequest& request) {
    constexpr std::string_view scheme = "Bearer ";
    const std::string& header = request.Authorization;
    if (header.empty())
        throw ApiError(Code::Unauthenticated, "Auth token required");
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0)
        throw ApiError(Code::Unauthenticated, "Auth token invalid");
    // The client's address and port travel with the claims because hooks and procedures get their
    // context from the Session.
    return {CheckSession(header.substr(scheme.size())), request.ClientAddress, request.ClientPort};
}

// The session is null for calls made before sign-in. Handlers validate what this returns, so a
// body changed by the module passes the same checks as one from the client.
Json Api::BeforeHook(const std::string& name, const Session* session, Json body) {
    if (!_runtime.HasBeforeHook(name))
        return body;
    std::optional<Json> changed = _runtime.CallBeforeHook(ContextOf(session, "before"), name, body);
    // No value means that the module refused the call; the client sees code 5, as for a missing
    // resource.
    if (!changed)
        throw ApiError(Code::NotFound, "Requested resource was not found.");
    // The handlers look up members by name, so anything but an object stops here as an internal
    // error.
    if (!changed->IsObject())
        throw ApiError(Code::Internal, "The server module answered no request.");
    return std::move(*changed);
}

std::string Api::IdentityOf(IdentityKind kind, const Json& body, bool unlink) {
    if (kind == IdentityKind::Device || kind == IdentityKind::Custom) {
        const std::string id = Text(body, "id");
        // The unsigned parameter matters: where char is signed, bytes from 0x80 up would be
        // negative and count as control characters, refusing any UTF-8 text beyond ASCII.
        if (!unlink && std::any_of(id.begin(), id.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; }))
            throw BadInput(fmt::format("{} invalid, no spaces or control characters allowed.", DisplayName(kind)));
        // Lengths count bytes, not characters, and are checked for an unlink too. A custom id of 5
        // bytes is refused with "must be 6-128 bytes".
        const std::size_t least = kind == IdentityKind::Device ? 10 : 6;
        if (id.size() < least || id.size() > 128)
            throw BadInput(fmt::format("{} invalid, must be {}-128 bytes.", DisplayName(kind), least));
        return id;
    }
    // Only Google and Apple get this far, and their identity is read out of a token instead of
    // being given in the body.
    const char* provider = kind == IdentityKind::Google ? "Google" : "Apple";
    const std::string token = Text(body, "token");
    if (token.empty())
        throw BadInput(fmt::format("{} ID token is required.", provider));
    // This server cannot reach the providers, so it checks no signature. It takes the unsigned tokens of the
    // game's stand-in sign-in only when it was started to.
    if (!_settings.AcceptTestIdentities)
        throw ApiError(Code::Unauthenticated, fmt::format("Could not authenticate {} profile.", provider));
    const std::optional<Json> payload = UnverifiedPayload(token);
    // Both pointers are null when the payload can't be read, so the one condition below covers a
    // malformed token as well as a missing subject.
    const Json* subject = payload ? payload->Find("sub") : nullptr;
    const Json* expires = payload ? payload->Find("exp") : nullptr;
    // The subject becomes the stored identity, hence the same limit of 128 bytes as above. An
    // expiry equal to the present second already counts as past.
    if (!subject || !subject->IsString() || subject->AsString().empty() || subject->AsString().size() > 128 ||
        (expires && expires->IsInteger() && expires->AsInt64() <= Backend::Now()))
        throw ApiError(Code::Unauthenticated, fmt::format("Could not authenticate {} profile.", provider));
    return subject->AsString();
}

// Two ways to end a token meet here: a single one by its id, or all of an account's at once, when
// the generation they were signed with is no longer the store's.
bool Api::IsLive(const Claims& claims) {
    Store& store = _backend.GetStore();
    return !store.IsRevoked(claims.TokenId) && claims.Generation == store.SessionGeneration(claims.UserId);
}

// Signs the pair of tokens that a client works with. With the default settings and a present time
// of 1000, the session token expires at 8200 and a new refresh token at 605800.
Json Api::NewSession(const User& user, const Vars& variables, bool created, const std::string& refresh) {
    const std::int64_t now = Backend::Now();
    Claims claims{NewUuid(),
                  user.Id,
                  user.Username,
                  variables,
                  now + _settings.TokenExpirySeconds,
                  now,
                  _backend.GetStore().SessionGeneration(user.Id)};
    // Has to be signed before the block below reuses the same claims with another id and expiry.
    // The separate ids let a logout end one token without the other.
    const std::string token = _signer.Sign(TokenKind::Session, claims);
    // A refresh keeps its refresh token, so that a logout ends it for every pair it made.
    std::string refreshToken = refresh;
    if (refreshToken.empty()) {
        claims.TokenId = NewUuid();
        claims.Expires = now + _settings.RefreshTokenExpirySeconds;
        refreshToken = _signer.Sign(TokenKind::Refresh, claims);
    }
    return Json::Object({{"created", created}, {"token", token}, {"refresh_token", refreshToken}});
}

Json Api::Authenticate(const HttpRequest& request, IdentityKind kind) {
    RequireServerKey(request);
    // Indexed by the enum's value, so the order has to follow IdentityKind, as in the similar list
    // in Link.
    static const char* names[] = {"authenticatedevice", "authenticatecustom", "authenticategoogle",
                                  "authenticateapple"};
    Json body = BeforeHook(names[static_cast<int>(kind)], nullptr, ParseBody(request.Body));
    const std::string id = IdentityOf(kind, body);
    const Vars variables = VarsOf(body);
    // The options come from the query, not the body, so the before hook is not shown them.
    const bool create = QueryBool(request, "create", true);
    std::string username = QueryValue(request, "username").value_or("");
    // An empty name means "choose one" and skips the check. A given name is checked even if the
    // account turns out to exist, in which case it is not used.
    if (!username.empty())
        Backend::CheckUsername(username);

    Store& store = _backend.GetStore();
    // Spans the lookups and the inserts, so that finding an identity or name free and then taking
    // it belong to one unit.
    Store::Transaction transaction(store);
    // A known identity signs in to its account whatever "create" says.
    if (const std::optional<std::string> owner = store.FindOwner(kind, id)) {
        const User user = _backend.GetUser(*owner);
        transaction.Commit();
        return NewSession(user, variables, false);
    }
    if (!create)
        throw ApiError(Code::NotFound, "User account not found.");
    if (username.empty()) {
        do
            username = RandomUsername();
        while (store.FindUserByName(username));
    } else if (store.FindUserByName(username)) {
        throw ApiError(Code::AlreadyExists, "Username is already in use.");
    }
    User user;
    user.Id = NewUuid();
    user.Username = username;
    user.LangTag = "en";
    user.CreateTime = user.UpdateTime = Backend::Now();
    store.InsertUser(user);
    store.AddIdentity(kind, id, user.Id);
    transaction.Commit();
    // The flag tells the client that this sign-in made the account; the path for an existing owner
    // passes false.
    return NewSession(user, variables, true);
}

Json Api::Link(const HttpRequest& request, IdentityKind kind, bool link) {
    const Session session = RequireSession(request);
    static const char* kinds[] = {"device", "custom", "google", "apple"};
    // Gives hook names such as "linkdevice" or "unlinkgoogle".
    Json body = BeforeHook(std::string(link ? "link" : "unlink") + kinds[static_cast<int>(kind)], &session,
                           ParseBody(request.Body));
    const std::string id = IdentityOf(kind, body, !link);
    const std::string& userId = session.Token.UserId;
    Store& store = _backend.GetStore();
    Store::Transaction transaction(store);
    if (link) {
        const std::optional<std::string> owner = store.FindOwner(kind, id);
        // An identity of another account is never moved. One that the caller already has skips the
        // block below, so repeating a link succeeds and changes nothing.
        if (owner && *owner != userId)
            throw ApiError(Code::AlreadyExists, fmt::format("{} is already in use.", DisplayName(kind)));
        if (!owner) {
            // An account has one identity of each kind but the device.
            if (kind != IdentityKind::Device)
                for (const Identity& identity : store.IdentitiesOf(userId))
                    if (identity.Kind == kind)
                        store.RemoveIdentity(kind, identity.Id, userId);
            store.AddIdentity(kind, id, userId);
        }
    } else {
        // Counts identities of all kinds together: an account with one device and one custom id
        // may give up either, but not the second after it.
        const std::vector<Identity> identities = store.IdentitiesOf(userId);
        // The count is tested first, so the last identity is never removed. An id that isn't the
        // caller's gets the same refusal.
        if (identities.size() <= 1 || !store.RemoveIdentity(kind, id, userId))
            throw ApiError(Code::PermissionDenied,
                           "Cannot unlink last account identifier. Check profile exists and is not last link.");
    }
    transaction.Commit();
    return Json::Object();
}

// Asks for the server key, since the session token may have expired by now; the refresh token in
// the body tells whose session it is.
Json Api::Refresh(const HttpRequest& request) {
    RequireServerKey(request);
    const Json body = BeforeHook("sessionrefresh", nullptr, ParseBody(request.Body));
    const std::string token = Text(body, "token");
    if (token.empty())
        throw BadInput("Refresh token is required.");
    const std::optional<Claims> claims = _signer.Check(TokenKind::Refresh, token, Backend::Now());
    if (!claims || !IsLive(*claims))
        throw ApiError(Code::Unauthenticated, "Refresh token invalid or expired.");
    // The user is read afresh, so the new token carries the present username, not the one in the
    // old claims.
    const User user = _backend.GetUser(claims->UserId);
    // Variables in the body replace the old set as a whole. They go into the new session token
    // only: the refresh token stays as signed, so a later refresh that names none falls back to
    // that token's own.
    Vars variables = VarsOf(body);
    if (variables.empty())
        variables = claims->Variables;
    return NewSession(user, variables, false, token);
}

Json Api::Logout(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = ParseBody(request.Body);
    const std::string token = Text(body, "token");
    const std::string refresh = Text(body, "refresh_token");
    const std::int64_t now = Backend::Now();
    // A token that is named must be one of the caller's own, or nothing is ended.
    auto own = [&](TokenKind kind, const std::string& text, const char* refusal) {
        // Stays empty for a token that wasn't named, which the code below tells apart from a
        // refused one, as that throws.
        std::optional<Claims> claims;
        if (!text.empty()) {
            claims = _signer.Check(kind, text, now);
            if (!claims || claims->UserId != session.Token.UserId)
                throw BadInput(refusal);
        }
        return claims;
    };
    // Both tokens are checked before the transaction starts, so a bad refresh token also keeps a
    // good session token from being ended.
    const std::optional<Claims> sessionClaims = own(TokenKind::Session, token, "Session token invalid.");
    const std::optional<Claims> refreshClaims = own(TokenKind::Refresh, refresh, "Refresh token invalid.");
    Store& store = _backend.GetStore();
    Store::Transaction transaction(store);
    // Without tokens, the logout ends every session of the account.
    if (!sessionClaims && !refreshClaims)
        store.EndAllSessions(session.Token.UserId);
    // Only what was named is revoked: a logout with just the session token leaves its refresh
    // token usable. With neither named, the loop does nothing.
    for (const std::optional<Claims>& claims : {sessionClaims, refreshClaims})
        if (claims)
            store.Revoke(claims->TokenId, claims->Expires);
    transaction.Commit();
    return Json::Object();
}

Json Api::GetAccount(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const User user = _backend.GetUser(session.Token.UserId);
    Json userJson = Json::Object({{"id", user.Id}, {"username", user.Username}});
    auto optional = [](Json& json, const char* name, const std::string& value) {
        if (!value.empty())
            json.Set(name, value);
    };
    optional(userJson, "display_name", user.DisplayName);
    optional(userJson, "avatar_url", user.AvatarUrl);
    optional(userJson, "lang_tag", user.LangTag);
    optional(userJson, "location", user.Location);
    optional(userJson, "timezone", user.Timezone);
    userJson.Set("metadata", user.Metadata);
    Json account = Json::Object();
    Json devices = Json::Array();
    // Devices form a list, as an account may have several. The custom id sits on the account
    // itself, while the Google and Apple ids go inside "user".
    for (const Identity& identity : _backend.IdentitiesOf(user.Id)) {
        if (identity.Kind == IdentityKind::Device)
            devices.Push(Json::Object({{"id", identity.Id}}));
        else if (identity.Kind == IdentityKind::Custom)
            account.Set("custom_id", identity.Id);
        else
            userJson.Set(identity.Kind == IdentityKind::Google ? "google_id" : "apple_id", identity.Id);
    }
    userJson.Set("online", _backend.CountSockets(user.Id) > 0);
    // Handle later drops this zero, as it does "online" when false and "devices" when empty. The
    // wallet stays, being a text of two characters and not an empty object.
    userJson.Set("edge_count", 0);
    userJson.Set("create_time", Backend::Timestamp(user.CreateTime));
    userJson.Set("update_time", Backend::Timestamp(user.UpdateTime));
    account.Set("user", std::move(userJson));
    account.Set("wallet", "{}");
    account.Set("devices", std::move(devices));
    return account;
}

Json Api::UpdateAccount(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("updateaccount", &session, ParseBody(request.Body));
    UserUpdate update;
    auto field = [&](const char* name) { return OptionalText(body, name); };
    update.Username = field("username");
    update.DisplayName = field("display_name");
    update.AvatarUrl = field("avatar_url");
    update.LangTag = field("lang_tag");
    update.Location = field("location");
    update.Timezone = field("timezone");
    // Tests whether a field was set at all, not whether its text is empty. Unknown members alone
    // therefore end in this refusal.
    if (!update.Username && !update.DisplayName && !update.AvatarUrl && !update.LangTag && !update.Location &&
        !update.Timezone)
        throw BadInput("No fields to update.");
    _backend.UpdateUser(session.Token.UserId, update);
    return Json::Object();
}

// Takes neither body nor hook; the account to delete is the one that the session token names.
Json Api::DeleteAccount(const HttpRequest& request) {
    const Session session = RequireSession(request);
    _backend.DeleteOwnAccount(session.Token.UserId);
    return Json::Object();
}

}
