/*
 * Turns each call of the game server's HTTP API into a request of verb, target, authorization and
 * JSON body, and turns the server's answers back into tokens, errors and socket messages. Nothing
 * is sent here and nothing is kept between calls. The request functions share a few helpers: Query
 * and Escape shape the target, the two authorization functions write the header, and Make joins
 * the parts. Sign-in and refresh go out under the server key, the other requests under the
 * session's token.
 */
#include "platform/nakama/protocol.h"

#include "runtime/serialization.h"

#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama::Protocol {

namespace {

// Standard base64 with padding. Three bytes make a 24-bit group that is cut into four digits of 6
// bits, the highest first. The two bytes of "k:" (6B 3A) give the group 6B3A00, so the digits 26,
// 51 and 40, and the text "azo=".
std::string Base64(std::string_view bytes) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t start = 0; start < bytes.size(); start += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - start);
        uint32_t group = 0;
        // Missing bytes count as zero, so the group is 24 bits wide even at the end. The cast to
        // unsigned keeps a byte above 7F from being sign-extended over the bytes already in the
        // group.
        for (size_t index = 0; index < 3; ++index)
            group = group << 8 | (index < count ? static_cast<unsigned char>(bytes[start + index]) : 0);
        // A group of `count` bytes fills `count` + 1 digits, hence `<=`; the rest is padding.
        for (size_t index = 0; index < 4; ++index)
            text += index <= count ? digits[group >> (18 - 6 * index) & 63] : '=';
    }
    return text;
}

// The path segment that sign-in, link and unlink share. A new identity needs its case here, or the
// call ends in the throw below.
std::string_view PathOf(Identity kind) {
    switch (kind) {
    case Identity::Device:
        return "device";
    case Identity::Custom:
        return "custom";
    case Identity::Google:
        return "google";
    case Identity::Apple:
        return "apple";
    }
    throw std::invalid_argument("No such identity");
}

/// Devices and custom ids are sent as "id", the identity tokens of Google and Apple as "token".
Json AccountBody(Identity kind, std::string_view identity, const Variables& vars) {
    const bool isId = kind == Identity::Device || kind == Identity::Custom;
    Json body = Json::Object({{isId ? "id" : "token", identity}});
    // Link and Unlink pass no variables, so their bodies hold the identity alone.
    if (!vars.empty())
        body.Set("vars", ToJson(vars));
    return body;
}

// A null body, the default, becomes an empty text, which is how the GET and DELETE requests go out
// without JSON.
Transport::Request Make(std::string verb, std::string target, std::string authorization, const Json& body = {}) {
    return {.Verb = std::move(verb),
            .Target = std::move(target),
            .Authorization = std::move(authorization),
            .Body = body.IsNull() ? "" : body.Dump()};
}

/// Joins the parameters that are present as "?a=1&b=2".
std::string Query(const std::vector<std::pair<std::string_view, std::string>>& parameters) {
    // No parameters give an empty text, not a lone "?", so callers append the result
    // unconditionally. Values are escaped but names are not, so a name must be a literal that
    // needs no escaping.
    std::string query;
    for (const auto& [name, value] : parameters)
        query += fmt::format("{}{}={}", query.empty() ? "?" : "&", name, Escape(value));
    return query;
}

// Leaves out an unset value but sends one that is set and empty, so "not given" and "make it
// empty" stay apart.
void SetIfPresent(Json& body, std::string_view name, const std::optional<std::string>& value) {
    if (value)
        body.Set(name, *value);
}

}

// The key is the user name and the password is empty; the colon that parts them must stay. The key
// "k" gives "Basic azo=".
std::string BasicAuthorization(std::string_view serverKey) {
    return "Basic " + Base64(std::string(serverKey) + ":");
}

std::string BearerAuthorization(std::string_view token) {
    return "Bearer " + std::string(token);
}

std::string Escape(std::string_view text) {
    std::string escaped;
    // Goes byte by byte, so a UTF-8 letter of two bytes becomes two escapes: C3 A9 gives "%C3%A9".
    // A "/" becomes "%2F" and so cannot split a path segment in two.
    for (const char letter : text) {
        // `std::isalnum` is undefined for negative values other than EOF, which a plain char above
        // 7F may be.
        const auto byte = static_cast<unsigned char>(letter);
        if (std::isalnum(byte) || letter == '-' || letter == '.' || letter == '_' || letter == '~')
            escaped += letter;
        else
            escaped += fmt::format("%{:02X}", byte);
    }
    return escaped;
}

// No session exists yet, so the server key authorizes the call. A device sign-in with `create` set
// and the name "Ann" goes to "/v2/account/authenticate/device?create=true&username=Ann".
Transport::Request Authenticate(Identity kind, std::string_view serverKey, std::string_view identity,
                                const Variables& vars, bool create, const std::optional<std::string>& username) {
    std::vector<std::pair<std::string_view, std::string>> query{{"create", create ? "true" : "false"}};
    if (username)
        query.emplace_back("username", *username);
    return Make("POST", fmt::format("/v2/account/authenticate/{}{}", PathOf(kind), Query(query)),
                BasicAuthorization(serverKey), AccountBody(kind, identity, vars));
}

// The same body as a sign-in, but under the session's token, which tells the server whose account
// gets the identity.
Transport::Request Link(Identity kind, std::string_view token, std::string_view identity) {
    return Make("POST", fmt::format("/v2/account/link/{}", PathOf(kind)), BearerAuthorization(token),
                AccountBody(kind, identity, {}));
}

Transport::Request Unlink(Identity kind, std::string_view token, std::string_view identity) {
    return Make("POST", fmt::format("/v2/account/unlink/{}", PathOf(kind)), BearerAuthorization(token),
                AccountBody(kind, identity, {}));
}

// Authorized by the server key, since the access token may have run out by now. The refresh token
// travels in the body as "token".
Transport::Request RefreshSession(std::string_view serverKey, std::string_view refreshToken, const Variables& vars) {
    Json body = Json::Object({{"token", refreshToken}});
    if (!vars.empty())
        body.Set("vars", ToJson(vars));
    return Make("POST", "/v2/account/session/refresh", BasicAuthorization(serverKey), body);
}

// The access token goes both into the header and, beside the refresh token, into the body.
Transport::Request Logout(std::string_view token, std::string_view refreshToken) {
    return Make("POST", "/v2/session/logout", BearerAuthorization(token),
                Json::Object({{"token", token}, {"refresh_token", refreshToken}}));
}

Transport::Request GetAccount(std::string_view token) {
    return Make("GET", "/v2/account", BearerAuthorization(token));
}

// Only the fields that are set reach the body, so a caller can change one without repeating the
// others.
Transport::Request UpdateAccount(std::string_view token, const AccountUpdate& update) {
    Json body = Json::Object();
    SetIfPresent(body, "username", update.Username);
    SetIfPresent(body, "display_name", update.DisplayName);
    SetIfPresent(body, "avatar_url", update.AvatarUrl);
    SetIfPresent(body, "lang_tag", update.LangTag);
    SetIfPresent(body, "location", update.Location);
    SetIfPresent(body, "timezone", update.Timezone);
    return Make("PUT", "/v2/account", BearerAuthorization(token), body);
}

Transport::Request ReadStorage(std::string_view token, std::span<const StorageObjectId> ids) {
    Json objectIds = Json::Array();
    for (const StorageObjectId& id : ids) {
        // Push returns the element inside the array, so the Set below changes what is sent and not
        // a copy.
        Json& item = objectIds.Push(Json::Object({{"collection", id.Collection}, {"key", id.Key}}));
        if (!id.UserId.empty())
            item.Set("user_id", id.UserId);
    }
    // A read, yet a POST, because the list of ids travels in the body.
    return Make("POST", "/v2/storage", BearerAuthorization(token), Json::Object({{"object_ids", objectIds}}));
}

Transport::Request WriteStorage(std::string_view token, std::span<const WriteStorageObject> objects) {
    Json items = Json::Array();
    for (const WriteStorageObject& object : objects) {
        Json& item =
            items.Push(Json::Object({{"collection", object.Collection}, {"key", object.Key}, {"value", object.Value}}));
        if (!object.Version.empty())
            item.Set("version", object.Version);
        // The test is on the optional and not on its number, so a permission whose value is 0 is
        // still sent.
        if (object.PermissionRead)
            item.Set("permission_read", static_cast<int>(*object.PermissionRead));
        if (object.PermissionWrite)
            item.Set("permission_write", static_cast<int>(*object.PermissionWrite));
    }
    return Make("PUT", "/v2/storage", BearerAuthorization(token), Json::Object({{"objects", items}}));
}

Transport::Request DeleteStorage(std::string_view token, std::span<const DeleteStorageObjectId> ids) {
    Json objectIds = Json::Array();
    for (const DeleteStorageObjectId& id : ids) {
        Json& item = objectIds.Push(Json::Object({{"collection", id.Collection}, {"key", id.Key}}));
        if (!id.Version.empty())
            item.Set("version", id.Version);
    }
    // Deleting is a PUT to a path of its own, with the ids in the body.
    return Make("PUT", "/v2/storage/delete", BearerAuthorization(token), Json::Object({{"object_ids", objectIds}}));
}

Transport::Request ListStorage(std::string_view token, std::string_view collection, std::string_view userId,
                               std::optional<int> limit, std::string_view cursor) {
    std::vector<std::pair<std::string_view, std::string>> query;
    if (!userId.empty())
        query.emplace_back("user_id", userId);
    // A limit of 0 is sent too; only an unset one is left out. The collection "saves" with a limit
    // of 10 and no user or cursor gives "/v2/storage/saves?limit=10".
    if (limit)
        query.emplace_back("limit", std::to_string(*limit));
    if (!cursor.empty())
        query.emplace_back("cursor", cursor);
    return Make("GET", fmt::format("/v2/storage/{}{}", Escape(collection), Query(query)), BearerAuthorization(token));
}

Transport::Request Rpc(std::string_view token, std::string_view id, std::string_view payload) {
    // `Json(payload)` wraps the text in a JSON string, so a payload that is itself JSON arrives
    // quoted and escaped, not as a nested object.
    return Make("POST", fmt::format("/v2/rpc/{}", Escape(id)), BearerAuthorization(token), Json(payload));
}

Transport::Request ListNotifications(std::string_view token, std::optional<int> limit, std::string_view cursor) {
    std::vector<std::pair<std::string_view, std::string>> query;
    if (limit)
        query.emplace_back("limit", std::to_string(*limit));
    // This list names its cursor differently from ListStorage, so the two cannot share the
    // parameter.
    if (!cursor.empty())
        query.emplace_back("cacheable_cursor", cursor);
    return Make("GET", "/v2/notification" + Query(query), BearerAuthorization(token));
}

Transport::Request DeleteNotifications(std::string_view token, std::span<const std::string> ids) {
    // Pairs in a vector allow a name to repeat: the ids "a" and "b" give "?ids=a&ids=b".
    std::vector<std::pair<std::string_view, std::string>> query;
    for (const std::string& id : ids)
        query.emplace_back("ids", id);
    return Make("DELETE", "/v2/notification" + Query(query), BearerAuthorization(token));
}

std::string SocketTarget(std::string_view token, bool appearOnline, std::string_view langTag) {
    // The token goes into the query here, not into a header. All four parameters are written, even
    // an empty language; the format must stay "json", because ReadSocketMessage parses JSON.
    return "/ws" + Query({{"lang", std::string(langTag)},
                          {"status", appearOnline ? "true" : "false"},
                          {"token", std::string(token)},
                          {"format", "json"}});
}

SessionTokens ReadSession(std::string_view body) {
    const Json json = Json::Parse(body);
    SessionTokens tokens;
    if (const Json* token = json.Find("token"))
        tokens.Token = token->AsString();
    if (const Json* refresh = json.Find("refresh_token"))
        tokens.RefreshToken = refresh->AsString();
    if (const Json* created = json.Find("created"))
        tokens.Created = created->AsBool();
    // Only the access token is required. A missing refresh token stays empty, which
    // Session::Update takes as "keep the one you have".
    if (tokens.Token.empty())
        throw JsonError("The server's answer holds no session token");
    return tokens;
}

ServerError ReadError(int httpStatus, std::string_view body) {
    try {
        const Json json = Json::Parse(body);
        const Json* code = json.Find("code");
        const Json* message = json.Find("message");
        // An integer code marks the server's own form; the message may be missing. Anything else
        // falls through to the status: a 503 with an HTML page gives code 14 and "HTTP status
        // 503".
        if (code && code->IsInteger())
            return {code->AsInt(), httpStatus, message && message->IsString() ? message->AsString() : ""};
    } catch (const JsonError&) {
        // Not the server's error form: a proxy or a load balancer answered. The status says enough.
    }
    return {ServerError::CodeOfHttpStatus(httpStatus), httpStatus, fmt::format("HTTP status {}", httpStatus)};
}

// Throws JsonError for text that is not JSON; Socket::Dispatch catches it. Each kind is looked for
// on its own, and a message with none of them comes back empty.
SocketMessage ReadSocketMessage(std::string_view text) {
    const Json json = Json::Parse(text);
    SocketMessage message;
    if (const Json* cid = json.Find("cid"); cid && cid->IsString())
        message.Cid = cid->AsString();
    if (const Json* notifications = json.Find("notifications"))
        message.Notifications = FromJson<NotificationList>(*notifications).Notifications;
    if (const Json* error = json.Find("error")) {
        const Json* code = error->Find("code");
        const Json* text = error->Find("message");
        // The HTTP status is 0, since no HTTP answer stands behind a pushed error. A missing code
        // gives 0 as well, so test whether Error is set, not its code.
        message.Error.emplace(code && code->IsInteger() ? code->AsInt() : 0, 0,
                              text && text->IsString() ? text->AsString() : "");
    }
    return message;
}

}
