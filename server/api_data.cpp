/*
 * Serves a signed-in player's storage, notifications and events, and runs the module's procedures.
 * The handlers take the caller's id from the session and hand it to the backend with each request,
 * so the client doesn't choose whom it acts as. Storage reads, writes and deletes and events pass
 * their body through a before hook first; the listings and the deletion of notifications have
 * none. Rpc settles who calls and unpacks the payload, then leaves the call itself to CallRpc,
 * which works without an HTTP request.
 */
#include "api.h"

#include "api_input.h"
#include "crypto.h"
#include "json_text.h"
#include "log.h"
#include "lua_runtime.h"

#include <algorithm>
#include <fmt/format.h>

// The calls on a player's data: storage, notifications, events and the module's procedures.
namespace Pelagrin::Server {

using namespace ApiInput;

Json Api::ReadStorage(const HttpRequest& request) {
    const Session session = RequireSession(request);
    const Json body = BeforeHook("readstorageobjects", &session, ParseBody(request.Body));
    std::vector<ObjectId> ids;
    // The owner may be another user here, unlike in a write or delete. The version stays empty, as
    // a read names none.
    for (const Json& item : List(body, "object_ids"))
        ids.push_back({Text(item, "collection"), Text(item, "key"), Text(item, "user_id"), {}});
    // All ids are checked before the backend is asked, so one malformed owner refuses the whole
    // batch. An empty owner is let through.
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
    // The owner is always the caller; a "user_id" in the item is not read. Both permissions become
    // 1 when left out, while an explicit 0 is kept.
    for (const Json& item : List(body, "objects"))
        ops.push_back({Text(item, "collection"), Text(item, "key"), session.Token.UserId, Text(item, "value"),
                       Text(item, "version"), OptionalInteger(item, "permission_read").value_or(1),
                       OptionalInteger(item, "permission_write").value_or(1)});
    Json acks = Json::Array();
    // An ack carries the stored version but not the value, so a client can name that version in a
    // later write or delete.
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
    // As in a write, the owner is the caller, whatever the item says.
    for (const Json& item : List(body, "object_ids"))
        ids.push_back({Text(item, "collection"), Text(item, "key"), session.Token.UserId, Text(item, "version")});
    _backend.DeleteObjects({session.Token.UserId}, ids);
    return Json::Object();
}

Json Api::ListStorage(const HttpRequest& request, const std::string& collection, std::optional<std::string> owner) {
    const Session session = RequireSession(request);
    // An empty "user_id" in the query counts as none given. Without this step it would fail the
    // UUID check below.
    if (owner && owner->empty())
        owner.reset();
    if (owner && !IsUuid(*owner))
        throw BadInput("Invalid user ID.");
    std::string cursor = QueryValue(request, "cursor").value_or("");
    Json objects = Json::Array();
    // The cursor goes in as the client sent it and is read again after the loop, when it stands
    // for the next page. The call runs once, before the first object is visited.
    for (const StorageObject& object :
         _backend.ListObjects({session.Token.UserId}, collection, owner, QueryLimit(request, 1), cursor))
        objects.Push(Backend::ToJson(object));
    Json list = Json::Object({{"objects", std::move(objects)}});
    // No cursor in the answer tells the client that there is nothing further to ask for.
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
    // Takes repeated parameters and comma lists alike: ids=a&ids=b,c gives three ids.
    const auto [begin, end] = request.Query.equal_range("ids");
    for (auto it = begin; it != end; ++it) {
        std::string_view rest = it->second;
        while (!rest.empty()) {
            // Without a comma, the rest of the text is the last id. For "a,,b" the rounds find
            // "a", then an empty piece that is skipped, then "b".
            const std::size_t comma = std::min(rest.find(','), rest.size());
            if (comma > 0)
                ids.emplace_back(rest.substr(0, comma));
            // Steps over the comma too, but never past the end, where remove_prefix would be
            // undefined.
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
    // Missing or null properties are fine; otherwise they must be an object with nothing but
    // strings. They are checked and then go no further.
    if (const Json* properties = body.Find("properties"); properties && !properties->IsNull()) {
        if (!properties->IsObject())
            throw BadInput("Event properties must be an object of texts.");
        for (const auto& [key, value] : properties->Members())
            if (!value.IsString())
                throw BadInput("Event properties must be an object of texts.");
    }
    // The log line is the event's only effect, with the name cut to 64 bytes. An event without a
    // name is still answered as a success.
    if (!name.empty())
        LogLine("info", fmt::format("event {} from {}", name.substr(0, 64), session.Token.UserId));
    return Json::Object();
}

std::string Api::CallRpc(const Session* session, const std::string& id, const std::string& payload) {
    std::string name = id;
    // Makes the lookup independent of the caller's spelling, so "GetItems" finds "getitems". The
    // unsigned parameter is needed because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.empty() || !_runtime.HasRpc(name))
        throw ApiError(Code::NotFound, "RPC function not found");
    return _runtime.CallRpc(ContextOf(session, "rpc"), name, payload);
}

Json Api::Rpc(const HttpRequest& request, const std::string& id, std::optional<std::string>& raw) {
    // A call with the HTTP key comes from another server: it runs without a user, whatever token it carries.
    std::optional<Session> session;
    // The key decides as soon as it is present: a wrong one is refused even if the request also
    // carries a good session token.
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
            // The procedure gets the text inside the JSON string: a body of "{\"a\":1}" with its
            // outer quotes gives {"a":1}, whereas a bare {"a":1} is an object and is refused.
            body = ParseStrictJson(text, JsonStrictness::Grammar);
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
            // A GET is lenient: when the text is no JSON string, asString throws before the
            // assignment, and the payload stays as it stood in the query. For payload=abc the
            // procedure receives abc.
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
    // A null session marks the call as another server's, made with the HTTP key.
    std::string answer = CallRpc(session ? &*session : nullptr, id, payload);
    if (request.Query.contains("unwrap")) {
        // Handle sends this text as the whole body, so the empty Json returned next is not used.
        raw = std::move(answer);
        return {};
    }
    return Json::Object({{"payload", std::move(answer)}});
}

}
