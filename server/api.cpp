#include "api.h"

#include "crypto.h"
#include "log.h"
#include "lua_runtime.h"

#include <fmt/format.h>

namespace Pelagrin::Server {

namespace {

ApiError BadInput(const std::string& message) {
    return ApiError(Code::InvalidArgument, message);
}

Json ParseBody(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return Json::Object();
    Json json;
    try {
        json = Json::Parse(body);
    } catch (const JsonError& error) {
        throw BadInput(std::string("Unable to parse the request body: ") + error.what());
    }
    if (!json.IsObject())
        throw BadInput("The request body must be a JSON object.");
    return json;
}

/// A text member; nothing when it is absent or null.
std::optional<std::string> OptionalText(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    if (!member || member->IsNull())
        return std::nullopt;
    if (!member->IsString())
        throw BadInput(fmt::format("The field {} must be a string.", name));
    return member->AsString();
}

std::string Text(const Json& json, std::string_view name) {
    return OptionalText(json, name).value_or("");
}

std::optional<int> OptionalInteger(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    if (!member || member->IsNull())
        return std::nullopt;
    std::int64_t value = 0;
    if (member->IsInteger()) {
        value = member->AsInt64();
    } else if (member->IsString()) {
        const std::string& text = member->AsString();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            throw BadInput(fmt::format("The field {} must be an integer.", name));
    } else if (member->IsObject() && member->Find("value")) {
        return OptionalInteger(*member, "value");
    } else {
        throw BadInput(fmt::format("The field {} must be an integer.", name));
    }
    if (value < INT32_MIN || value > INT32_MAX)
        throw BadInput(fmt::format("The field {} is out of range.", name));
    return static_cast<int>(value);
}

const std::vector<Json>& List(const Json& json, std::string_view name) {
    static const std::vector<Json> none;
    const Json* member = json.Find(name);
    // A module's hook hands an empty list back as an empty table, which reads as an empty object.
    if (!member || member->IsNull() || (member->IsObject() && member->Members().empty()))
        return none;
    if (!member->IsArray())
        throw BadInput(fmt::format("The field {} must be a list.", name));
    for (const Json& item : member->Items())
        if (!item.IsObject())
            throw BadInput(fmt::format("Each entry of {} must be an object.", name));
    return member->Items();
}

Vars VarsOf(const Json& json) {
    Vars variables;
    const Json* member = json.Find("vars");
    if (!member || member->IsNull())
        return variables;
    if (!member->IsObject())
        throw BadInput("The field vars must be an object of texts.");
    for (const auto& [name, value] : member->Members()) {
        if (!value.IsString())
            throw BadInput("The field vars must be an object of texts.");
        variables[name] = value.AsString();
    }
    return variables;
}

std::optional<std::string> QueryValue(const HttpRequest& request, std::string_view snake, std::string_view camel = {}) {
    for (std::string_view name : {snake, camel}) {
        if (name.empty())
            continue;
        const auto found = request.Query.find(std::string(name));
        if (found != request.Query.end())
            return found->second;
    }
    return std::nullopt;
}

bool QueryBool(const HttpRequest& request, std::string_view name, bool fallback) {
    const std::optional<std::string> value = QueryValue(request, name);
    if (!value || value->empty())
        return fallback;
    if (*value == "true" || *value == "1")
        return true;
    if (*value == "false" || *value == "0")
        return false;
    throw BadInput(fmt::format("The parameter {} must be true or false.", name));
}

int QueryLimit(const HttpRequest& request, int fallback) {
    const std::optional<std::string> value = QueryValue(request, "limit");
    if (!value || value->empty())
        return fallback;
    int limit = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), limit);
    if (error != std::errc() || end != value->data() + value->size())
        throw BadInput("Invalid limit - limit must be between 1 and 100.");
    return limit;
}

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string segment;
        for (std::size_t i = start; i < end; ++i) {
            if (path[i] == '%' && i + 2 < end) {
                int value = 0;
                const auto [next, error] = std::from_chars(path.data() + i + 1, path.data() + i + 3, value, 16);
                if (error == std::errc() && next == path.data() + i + 3) {
                    segment += static_cast<char>(value);
                    i += 2;
                    continue;
                }
            }
            segment += path[i];
        }
        segments.push_back(std::move(segment));
        start = end + 1;
    }
    return segments;
}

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
    return "ID";
}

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

std::string RandomUsername() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name;
    for (const unsigned char byte : RandomBytes(10))
        name += letters[byte % 52];
    return name;
}

CallContext ContextOf(const Session* session, std::string mode) {
    CallContext context;
    context.Mode = std::move(mode);
    if (session) {
        context.UserId = session->Token.UserId;
        context.Username = session->Token.Username;
        context.Variables = session->Token.Variables;
        context.SessionExpires = session->Token.Expires;
        context.ClientAddress = session->ClientAddress;
        context.ClientPort = session->ClientPort;
    }
    return context;
}

}

Json Api::WithoutDefaults(Json json) {
    if (json.IsArray()) {
        Json items = Json::Array();
        for (const Json& item : json.Items())
            items.Push(WithoutDefaults(item));
        return items;
    }
    if (!json.IsObject())
        return json;
    Json members = Json::Object();
    for (const auto& [name, value] : json.Members()) {
        const bool isDefault =
            value.IsNull() || (value.IsBool() && !value.AsBool()) || (value.IsInteger() && value.AsInt64() == 0) ||
            (value.IsString() && value.AsString().empty()) || (value.IsArray() && value.Items().empty()) ||
            (value.IsObject() && value.Members().empty() && name != "pong");
        if (!isDefault)
            members.Set(name, WithoutDefaults(value));
    }
    return members;
}

HttpResponse Api::ErrorResponse(const ApiError& error, bool isRpc) {
    Json body = Json::Object({{"code", static_cast<int>(error.GetCode())}, {"message", error.what()}});
    if (isRpc)
        body.Set("error", error.FromModule() ? Json::Object() : Json(error.what()));
    return {error.HttpStatus(), body.Dump()};
}

HttpResponse Api::Handle(const HttpRequest& request) {
    bool isRpc = false;
    try {
        std::optional<std::string> raw;
        Json answer = Route(request, isRpc, raw);
        // A procedure's answer is always {"payload": …}; the rest are written as the cluster writes its messages.
        if (raw)
            return {200, std::move(*raw)};
        return {200, isRpc ? answer.Dump() : WithoutDefaults(std::move(answer)).Dump()};
    } catch (const ApiError& error) {
        LogLine("warn", fmt::format("{} {} from {}: code {}, {}", request.Method, request.Path, request.ClientAddress,
                                    static_cast<int>(error.GetCode()), error.what()));
        return ErrorResponse(error, isRpc);
    } catch (const std::exception& error) {
        LogLine("error",
                fmt::format("{} {} from {}: {}", request.Method, request.Path, request.ClientAddress, error.what()));
        return ErrorResponse(ApiError(Code::Internal, "Internal server error."), isRpc);
    }
}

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
            if (n == 4 && method == "POST" && s[2] == "session" && s[3] == "refresh")
                return Refresh(request);
            if (n == 4 && method == "POST") {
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
            isRpc = true;
            return Rpc(request, s[2], raw);
        }
    }
    throw ApiError(Code::NotFound, "Not Found");
}

void Api::RequireServerKey(const HttpRequest& request) {
    constexpr std::string_view scheme = "Basic ";
    const std::string& header = request.Authorization;
    if (header.empty())
        throw ApiError(Code::Unauthenticated, "Server key required");
    std::string decoded;
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0 ||
        !Base64Decode(std::string_view(header).substr(scheme.size()), decoded))
        throw ApiError(Code::Unauthenticated, "Server key invalid");
    const std::string key = decoded.substr(0, decoded.find(':'));
    if (!SameSecret(key, _settings.ServerKey))
        throw ApiError(Code::Unauthenticated, "Server key invalid");
}

Claims Api::CheckSession(const std::string& token) {
    // As on a cluster, a token outlives its account's deletion; the calls then find no account (code 5).
    const std::optional<Claims> claims = _signer.Check(TokenKind::Session, token, Backend::Now());
    if (!claims || !IsLive(*claims))
        throw ApiError(Code::Unauthenticated, "Auth token invalid");
    return *claims;
}

Session Api::RequireSession(const HttpRequest& request) {
    constexpr std::string_view scheme = "Bearer ";
    const std::string& header = request.Authorization;
    if (header.empty())
        throw ApiError(Code::Unauthenticated, "Auth token required");
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0)
        throw ApiError(Code::Unauthenticated, "Auth token invalid");
    return {CheckSession(header.substr(scheme.size())), request.ClientAddress, request.ClientPort};
}

Json Api::BeforeHook(const std::string& name, const Session* session, Json body) {
    if (!_runtime.HasBeforeHook(name))
        return body;
    std::optional<Json> changed = _runtime.CallBeforeHook(ContextOf(session, "before"), name, body);
    if (!changed)
        throw ApiError(Code::NotFound, "Requested resource was not found.");
    if (!changed->IsObject())
        throw ApiError(Code::Internal, "The server module answered no request.");
    return std::move(*changed);
}

std::string Api::IdentityOf(IdentityKind kind, const Json& body) {
    if (kind == IdentityKind::Device || kind == IdentityKind::Custom) {
        const std::string id = Text(body, "id");
        const std::size_t least = kind == IdentityKind::Device ? 10 : 6;
        if (id.size() < least || id.size() > 128)
            throw BadInput(fmt::format("{} invalid, must be {}-128 bytes.", DisplayName(kind), least));
        return id;
    }
    const char* provider = kind == IdentityKind::Google ? "Google" : "Apple";
    const std::string token = Text(body, "token");
    if (token.empty())
        throw BadInput(fmt::format("{} ID token is required.", provider));
    // This server cannot reach the providers, so it checks no signature. It takes the unsigned tokens of the
    // game's stand-in sign-in only when it was started to.
    if (!_settings.AcceptTestIdentities)
        throw ApiError(Code::Unauthenticated, fmt::format("Could not authenticate {} profile.", provider));
    const std::optional<Json> payload = UnverifiedPayload(token);
    const Json* subject = payload ? payload->Find("sub") : nullptr;
    const Json* expires = payload ? payload->Find("exp") : nullptr;
    if (!subject || !subject->IsString() || subject->AsString().empty() || subject->AsString().size() > 128 ||
        (expires && expires->IsInteger() && expires->AsInt64() <= Backend::Now()))
        throw ApiError(Code::Unauthenticated, fmt::format("Could not authenticate {} profile.", provider));
    return subject->AsString();
}

bool Api::IsLive(const Claims& claims) {
    Store& store = _backend.GetStore();
    return !store.IsRevoked(claims.TokenId) && claims.Generation == store.SessionGeneration(claims.UserId);
}

Json Api::NewSession(const User& user, const Vars& variables, bool created, const std::string& refresh) {
    const std::int64_t now = Backend::Now();
    Claims claims{NewUuid(),
                  user.Id,
                  user.Username,
                  variables,
                  now + _settings.TokenExpirySeconds,
                  now,
                  _backend.GetStore().SessionGeneration(user.Id)};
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
    static const char* names[] = {"authenticatedevice", "authenticatecustom", "authenticategoogle",
                                  "authenticateapple"};
    Json body = BeforeHook(names[static_cast<int>(kind)], nullptr, ParseBody(request.Body));
    const std::string id = IdentityOf(kind, body);
    const Vars variables = VarsOf(body);
    const bool create = QueryBool(request, "create", true);
    std::string username = QueryValue(request, "username").value_or("");
    if (!username.empty())
        Backend::CheckUsername(username);

    Store& store = _backend.GetStore();
    Store::Transaction transaction(store);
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
    return NewSession(user, variables, true);
}

Json Api::Link(const HttpRequest& request, IdentityKind kind, bool link) {
    const Session session = RequireSession(request);
    static const char* kinds[] = {"device", "custom", "google", "apple"};
    Json body = BeforeHook(std::string(link ? "link" : "unlink") + kinds[static_cast<int>(kind)], &session,
                           ParseBody(request.Body));
    const std::string id = IdentityOf(kind, body);
    const std::string& userId = session.Token.UserId;
    Store& store = _backend.GetStore();
    Store::Transaction transaction(store);
    if (link) {
        const std::optional<std::string> owner = store.FindOwner(kind, id);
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
        const std::vector<Identity> identities = store.IdentitiesOf(userId);
        if (identities.size() <= 1 || !store.RemoveIdentity(kind, id, userId))
            throw ApiError(Code::PermissionDenied,
                           "Cannot unlink last account identifier. Check profile exists and is not last link.");
    }
    transaction.Commit();
    return Json::Object();
}

Json Api::Refresh(const HttpRequest& request) {
    RequireServerKey(request);
    const Json body = BeforeHook("sessionrefresh", nullptr, ParseBody(request.Body));
    const std::string token = Text(body, "token");
    if (token.empty())
        throw BadInput("Refresh token is required.");
    const std::optional<Claims> claims = _signer.Check(TokenKind::Refresh, token, Backend::Now());
    if (!claims || !IsLive(*claims))
        throw ApiError(Code::Unauthenticated, "Refresh token invalid or expired.");
    const User user = _backend.GetUser(claims->UserId);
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
    Store& store = _backend.GetStore();
    Store::Transaction transaction(store);
    const std::int64_t now = Backend::Now();
    // Without tokens, the logout ends every session of the account.
    if (token.empty() && refresh.empty())
        store.EndAllSessions(session.Token.UserId);
    if (const std::optional<Claims> claims = _signer.Check(TokenKind::Session, token, now);
        claims && claims->UserId == session.Token.UserId)
        store.Revoke(claims->TokenId, claims->Expires);
    if (const std::optional<Claims> claims = _signer.Check(TokenKind::Refresh, refresh, now);
        claims && claims->UserId == session.Token.UserId)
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
    for (const Identity& identity : _backend.IdentitiesOf(user.Id)) {
        if (identity.Kind == IdentityKind::Device)
            devices.Push(Json::Object({{"id", identity.Id}}));
        else if (identity.Kind == IdentityKind::Custom)
            account.Set("custom_id", identity.Id);
        else
            userJson.Set(identity.Kind == IdentityKind::Google ? "google_id" : "apple_id", identity.Id);
    }
    userJson.Set("online", _backend.CountSockets(user.Id) > 0);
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
    auto field = [&](const char* name) -> std::optional<std::string> {
        const Json* member = body.Find(name);
        if (member && member->IsObject())
            return OptionalText(*member, "value");
        return OptionalText(body, name);
    };
    update.Username = field("username");
    update.DisplayName = field("display_name");
    update.AvatarUrl = field("avatar_url");
    update.LangTag = field("lang_tag");
    update.Location = field("location");
    update.Timezone = field("timezone");
    if (!update.Username && !update.DisplayName && !update.AvatarUrl && !update.LangTag && !update.Location &&
        !update.Timezone)
        throw BadInput("No fields to update.");
    _backend.UpdateUser(session.Token.UserId, update);
    return Json::Object();
}

Json Api::DeleteAccount(const HttpRequest& request) {
    const Session session = RequireSession(request);
    _backend.DeleteUser(session.Token.UserId);
    return Json::Object();
}

Json Api::ReadStorage(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("readstorageobjects", &session, ParseBody(request.Body));
    std::vector<ObjectId> ids;
    for (const Json& item : List(body, "object_ids"))
        ids.push_back({Text(item, "collection"), Text(item, "key"), Text(item, "user_id"), {}});
    for (const ObjectId& id : ids)
        if (!id.UserId.empty() && !IsUuid(id.UserId))
            throw BadInput("Invalid user ID.");
    Json objects = Json::Array();
    for (const StorageObject& object : _backend.ReadObjects({session.Token.UserId}, ids))
        objects.Push(Backend::ToJson(object));
    return Json::Object({{"objects", std::move(objects)}});
}

Json Api::WriteStorage(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("writestorageobjects", &session, ParseBody(request.Body));
    std::vector<WriteOp> ops;
    for (const Json& item : List(body, "objects"))
        ops.push_back({Text(item, "collection"), Text(item, "key"), session.Token.UserId, Text(item, "value"),
                       Text(item, "version"), OptionalInteger(item, "permission_read").value_or(1),
                       OptionalInteger(item, "permission_write").value_or(1)});
    Json acks = Json::Array();
    for (const StorageObject& object : _backend.WriteObjects({session.Token.UserId}, ops))
        acks.Push(Json::Object({{"collection", object.Collection},
                                {"key", object.Key},
                                {"version", object.Version},
                                {"user_id", object.UserId}}));
    return Json::Object({{"acks", std::move(acks)}});
}

Json Api::DeleteStorage(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("deletestorageobjects", &session, ParseBody(request.Body));
    std::vector<ObjectId> ids;
    for (const Json& item : List(body, "object_ids"))
        ids.push_back({Text(item, "collection"), Text(item, "key"), session.Token.UserId, Text(item, "version")});
    _backend.DeleteObjects({session.Token.UserId}, ids);
    return Json::Object();
}

Json Api::ListStorage(const HttpRequest& request, const std::string& collection, std::optional<std::string> owner) {
    const Session session = RequireSession(request);
    if (owner && owner->empty())
        owner.reset();
    if (owner && !IsUuid(*owner))
        throw BadInput("Invalid user ID.");
    std::string cursor = QueryValue(request, "cursor").value_or("");
    Json objects = Json::Array();
    for (const StorageObject& object :
         _backend.ListObjects({session.Token.UserId}, collection, owner, QueryLimit(request, 1), cursor))
        objects.Push(Backend::ToJson(object));
    Json list = Json::Object({{"objects", std::move(objects)}});
    if (!cursor.empty())
        list.Set("cursor", cursor);
    return list;
}

Json Api::ListNotifications(const HttpRequest& request) {
    const Session session = RequireSession(request);
    std::string cursor = QueryValue(request, "cacheable_cursor", "cacheableCursor").value_or("");
    Json notifications = Json::Array();
    for (const StoredNotification& stored :
         _backend.ListNotifications(session.Token.UserId, QueryLimit(request, 1), cursor))
        // A kept notice of the server itself names no sender when it is listed; pushed, it names the empty id.
        notifications.Push(Backend::ToJson(NotificationData{
            stored.Id, stored.Subject, stored.Content, stored.Code,
            stored.SenderId == Backend::SystemUserId ? std::string() : stored.SenderId, stored.CreateTime, true}));
    Json list = Json::Object({{"notifications", std::move(notifications)}});
    if (!cursor.empty())
        list.Set("cacheable_cursor", cursor);
    return list;
}

Json Api::DeleteNotifications(const HttpRequest& request) {
    const Session session = RequireSession(request);
    std::vector<std::string> ids;
    const auto [begin, end] = request.Query.equal_range("ids");
    for (auto it = begin; it != end; ++it) {
        std::string_view rest = it->second;
        while (!rest.empty()) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            if (comma > 0)
                ids.emplace_back(rest.substr(0, comma));
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    }
    _backend.DeleteNotifications(session.Token.UserId, ids);
    return Json::Object();
}

Json Api::Event(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("event", &session, ParseBody(request.Body));
    const std::string name = Text(body, "name");
    if (const Json* properties = body.Find("properties"); properties && !properties->IsNull()) {
        if (!properties->IsObject())
            throw BadInput("Event properties must be an object of texts.");
        for (const auto& [key, value] : properties->Members())
            if (!value.IsString())
                throw BadInput("Event properties must be an object of texts.");
    }
    if (!name.empty())
        LogLine("info", fmt::format("event {} from {}", name.substr(0, 64), session.Token.UserId));
    return Json::Object();
}

std::string Api::CallRpc(const Session* session, const std::string& id, const std::string& payload) {
    std::string name = id;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.empty() || !_runtime.HasRpc(name))
        throw ApiError(Code::NotFound, "RPC function not found");
    return _runtime.CallRpc(ContextOf(session, "rpc"), name, payload);
}

Json Api::Rpc(const HttpRequest& request, const std::string& id, std::optional<std::string>& raw) {
    // A call with the HTTP key comes from another server: it runs without a user, whatever token it carries.
    std::optional<Session> session;
    if (const std::optional<std::string> key = QueryValue(request, "http_key")) {
        if (!SameSecret(*key, _settings.HttpKey))
            throw ApiError(Code::Unauthenticated, "HTTP key invalid");
    } else if (request.Authorization.empty()) {
        throw ApiError(Code::Unauthenticated, "Auth token or HTTP key required");
    } else {
        session = RequireSession(request);
    }
    std::string payload;
    // The payload is a JSON string, in the body or the query of a GET, unless `unwrap` takes the body as it is.
    auto asString = [](const std::string& text) {
        Json body;
        try {
            body = Json::Parse(text);
        } catch (const JsonError&) {
            throw BadInput("Unable to parse RPC payload: it must be a JSON string.");
        }
        if (!body.IsString())
            throw BadInput("Unable to parse RPC payload: it must be a JSON string.");
        return body.AsString();
    };
    if (request.Method == "GET") {
        payload = QueryValue(request, "payload").value_or("");
        if (!payload.empty() && !request.Query.contains("unwrap")) {
            try {
                payload = asString(payload);
            } catch (const ApiError&) {
            }
        }
    } else if (request.Query.contains("unwrap")) {
        payload = request.Body;
    } else {
        payload = asString(request.Body);
    }
    std::string answer = CallRpc(session ? &*session : nullptr, id, payload);
    if (request.Query.contains("unwrap")) {
        raw = std::move(answer);
        return {};
    }
    return Json::Object({{"payload", std::move(answer)}});
}

}
