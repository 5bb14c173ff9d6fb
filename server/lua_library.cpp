/*
 * Builds the table of native functions that is stored for Lua under the name `nakama`. A typical
 * function checks its arguments, copies them into C++ values, calls `state.Data` and pushes its
 * results, whose count it returns. Failures travel as C++ exceptions up to Guarded, which wraps
 * each function and raises them as Lua errors. The register functions instead keep references to
 * Lua functions in the State's maps, and OpenNakamaLibrary binds that State to every closure.
 */
#include "crypto.h"
#include "json_text.h"
#include "log.h"
#include "lua_state.h"
#include "lua_values.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

extern "C" {
#include <lauxlib.h>
}

namespace Pelagrin::Server::Lua {

namespace {

/// Calls `each` with the index of every table in the list at `position`.
template <class Each>
void ForEachEntry(lua_State* lua, int position, Each each) {
    CheckTable(lua, position, "a valid set of keys");
    // An empty table gives a count of 0, so `each` is not called and the caller goes on with an
    // empty list.
    const int count = static_cast<int>(lua_objlen(lua, position));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(lua, position, i);
        if (lua_type(lua, -1) != LUA_TTABLE) {
            lua_pop(lua, 1);
            throw LuaArgError(position, "expects a valid set of keys");
        }
        // The entry lies on top of the stack while `each` runs. It gets an absolute index, which
        // stays right when it pushes more values, but it must leave the stack as it found it,
        // because the pop below removes just one value.
        each(lua_gettop(lua));
        lua_pop(lua, 1);
    }
}

// `table` is the stack index of the entry, while `position` is the number of the argument that
// errors name. A missing field counts as an empty one: that is refused for collection and key, but
// allowed for user_id and version.
ObjectId ObjectIdAt(lua_State* lua, int table, int position, bool withVersion) {
    ObjectId id;
    id.Collection = FieldText(lua, table, "collection", position).value_or("");
    id.Key = FieldText(lua, table, "key", position).value_or("");
    id.UserId = FieldText(lua, table, "user_id", position).value_or("");
    if (withVersion)
        id.Version = FieldText(lua, table, "version", position).value_or("");
    if (id.Collection.empty())
        throw LuaArgError(position, "expects collection to be a non-empty string");
    if (id.Key.empty())
        throw LuaArgError(position, "expects key to be a non-empty string");
    if (!id.UserId.empty() && !IsUuid(id.UserId))
        throw LuaArgError(position, "expects user_id to be a valid ID");
    return id;
}

// Leaves one new table on top of the stack, for the caller to store.
void PushObject(lua_State* lua, const StorageObject& object) {
    lua_createtable(lua, 0, 9);
    SetField(lua, "key", object.Key);
    SetField(lua, "collection", object.Collection);
    // An object of the system user gets no user_id, so a script reads nil there.
    if (object.UserId != Backend::SystemUserId)
        SetField(lua, "user_id", object.UserId);
    SetField(lua, "version", object.Version);
    SetField(lua, "permission_read", object.PermissionRead);
    SetField(lua, "permission_write", object.PermissionWrite);
    SetField(lua, "create_time", static_cast<double>(object.CreateTime));
    SetField(lua, "update_time", static_cast<double>(object.UpdateTime));
    Json value;
    try {
        value = Json::Parse(object.Value);
    } catch (const JsonError& error) {
        // As a cluster fails a stored value that it cannot turn back into values (a number beyond a double's range).
        throw std::runtime_error(std::string("failed to convert value to json: ") + error.what());
    }
    PushJson(lua, value, 0);
    lua_setfield(lua, -2, "value");
}

// The functions of the `nk` table.

int StorageRead(lua_State* lua, State& state) {
    std::vector<ObjectId> ids;
    ForEachEntry(lua, 1, [&](int table) { ids.push_back(ObjectIdAt(lua, table, 1, false)); });
    const std::vector<StorageObject> objects = state.Data.ReadObjects({}, ids);
    lua_createtable(lua, static_cast<int>(objects.size()), 0);
    int i = 0;
    for (const StorageObject& object : objects) {
        PushObject(lua, object);
        // Storing pops the object's table, which brings the list back to the top for the next
        // round. The index is raised first, as Lua lists start at 1.
        lua_rawseti(lua, -2, ++i);
    }
    return 1;
}

int StorageWrite(lua_State* lua, State& state) {
    std::vector<WriteOp> ops;
    // The whole list is read before anything is written, so one bad entry throws while
    // WriteObjects has not yet been called.
    ForEachEntry(lua, 1, [&](int table) {
        const ObjectId id = ObjectIdAt(lua, table, 1, false);
        // The value stays empty here and is filled in below, once it is known to be a table.
        WriteOp op{id.Collection, id.Key, id.UserId, {}, FieldText(lua, table, "version", 1).value_or("")};
        lua_getfield(lua, table, "value");
        if (lua_type(lua, -1) != LUA_TTABLE) {
            lua_pop(lua, 1);
            throw LuaArgError(1, "expects value to be table");
        }
        op.Value = ToJson(lua, lua_gettop(lua), 0).Dump();
        lua_pop(lua, 1);
        // Both permissions are 1 where the entry does not set them.
        op.PermissionRead = FieldInteger(lua, table, "permission_read", 1).value_or(1);
        op.PermissionWrite = FieldInteger(lua, table, "permission_write", 1).value_or(1);
        ops.push_back(std::move(op));
    });
    const std::vector<StorageObject> written = state.Data.WriteObjects({}, ops);
    lua_createtable(lua, static_cast<int>(written.size()), 0);
    int i = 0;
    for (const StorageObject& object : written) {
        // Only what identifies the written object and its new state goes back, without value,
        // permissions or times. Here user_id is set for every object, also for one of the system
        // user.
        lua_createtable(lua, 0, 4);
        SetField(lua, "key", object.Key);
        SetField(lua, "collection", object.Collection);
        SetField(lua, "user_id", object.UserId);
        SetField(lua, "version", object.Version);
        lua_rawseti(lua, -2, ++i);
    }
    return 1;
}

int StorageDelete(lua_State* lua, State& state) {
    std::vector<ObjectId> ids;
    // Deletion is where the version is read from the entry and passed along; reading and writing
    // call ObjectIdAt without it.
    ForEachEntry(lua, 1, [&](int table) { ids.push_back(ObjectIdAt(lua, table, 1, true)); });
    state.Data.DeleteObjects({}, ids);
    return 0;
}

int NotificationSend(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    NotificationData notification;
    notification.Subject = CheckString(lua, 2, "subject to be a non-empty string");
    if (notification.Subject.empty())
        throw LuaArgError(2, "expects subject to be a non-empty string");
    CheckTable(lua, 3, "content to be a table");
    notification.Content = ToJson(lua, 3, 0).Dump();
    if (lua_type(lua, 4) != LUA_TNUMBER)
        throw LuaArgError(4, "expects code number to be a positive integer");
    notification.Code = static_cast<int>(lua_tointeger(lua, 4));
    // Besides positive codes, those from -2000 to -1000 pass: -1500 is accepted, 0 and -999 are
    // not.
    if (notification.Code <= 0 && !(notification.Code >= -2000 && notification.Code <= -1000))
        throw LuaArgError(4, "expects code number to be a positive integer");
    notification.SenderId = OptString(lua, 5, "sender_id to be a string");
    if (!notification.SenderId.empty() && !IsUuid(notification.SenderId))
        throw LuaArgError(5, "expects sender_id to either be not set, empty string or a valid UUID");
    // A missing sixth argument counts as false.
    notification.Persistent = lua_toboolean(lua, 6) != 0;
    state.Data.SendNotification(userId, notification);
    return 0;
}

int NotificationsList(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    // Without a limit, 100 applies. A value that is no number becomes 0 in lua_tointeger and so
    // fails the range check below.
    const int limit = lua_isnoneornil(lua, 2) ? 100 : static_cast<int>(lua_tointeger(lua, 2));
    if (limit < 1 || limit > 1000)
        throw LuaArgError(2, "expects limit to be value between 1 and 1000");
    std::string cursor = OptString(lua, 3, "cursor to be a string");
    // A limit up to 1000 is accepted, but no more than 100 entries are asked for at a time: 500
    // becomes 100.
    const std::vector<StoredNotification> list = state.Data.ListNotifications(userId, std::min(limit, 100), cursor);
    lua_createtable(lua, static_cast<int>(list.size()), 0);
    int i = 0;
    for (const StoredNotification& each : list) {
        lua_createtable(lua, 0, 7);
        SetField(lua, "id", each.Id);
        SetField(lua, "subject", each.Subject);
        SetField(lua, "content", each.Content);
        SetField(lua, "code", each.Code);
        SetField(lua, "senderId", each.SenderId);
        lua_pushboolean(lua, 1);
        lua_setfield(lua, -2, "persistent");
        SetField(lua, "createTime", static_cast<double>(each.CreateTime));
        lua_rawseti(lua, -2, ++i);
    }
    // The second result is the cursor, or nil when the list or the cursor is empty, so a script
    // can page until it gets nil.
    if (list.empty() || cursor.empty())
        lua_pushnil(lua);
    else
        lua_pushlstring(lua, cursor.data(), cursor.size());
    return 2;
}

int NotificationsDelete(lua_State* lua, State& state) {
    // Collects the ids by user, so that each user takes a single DeleteNotifications call however
    // the list is ordered. Those calls begin only after every entry has passed its checks.
    std::map<std::string, std::vector<std::string>> byUser;
    ForEachEntry(lua, 1, [&](int table) {
        const std::string userId = FieldText(lua, table, "user_id", 1).value_or("");
        const std::string id = FieldText(lua, table, "notification_id", 1).value_or("");
        if (!IsUuid(userId))
            throw LuaArgError(1, "expects user_id to be a valid UUID");
        if (!IsUuid(id))
            throw LuaArgError(1, "expects notification_id to be a valid UUID");
        byUser[userId].push_back(id);
    });
    for (const auto& [userId, ids] : byUser)
        state.Data.DeleteNotifications(userId, ids);
    return 0;
}

int AccountGetId(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    const User user = state.Data.GetUser(userId);
    const std::vector<Identity> identities = state.Data.IdentitiesOf(userId);
    // The 20 only reserves room; fields that do not apply are left out.
    lua_createtable(lua, 0, 20);
    SetField(lua, "user_id", user.Id);
    SetField(lua, "username", user.Username);
    SetField(lua, "display_name", user.DisplayName);
    SetField(lua, "avatar_url", user.AvatarUrl);
    SetField(lua, "lang_tag", user.LangTag);
    SetField(lua, "location", user.Location);
    SetField(lua, "timezone", user.Timezone);
    lua_pushboolean(lua, state.Data.CountSockets(userId) > 0);
    lua_setfield(lua, -2, "online");
    // A fixed 0, just as the wallet below is always an empty table; neither is read from the user.
    SetField(lua, "edge_count", 0);
    SetField(lua, "create_time", static_cast<double>(user.CreateTime));
    SetField(lua, "update_time", static_cast<double>(user.UpdateTime));
    PushJson(lua, Json::Parse(user.Metadata), 0);
    lua_setfield(lua, -2, "metadata");
    lua_newtable(lua);
    lua_setfield(lua, -2, "wallet");
    // The device list is built above the account's table on the stack. With at least one device it
    // is attached as a field; otherwise it is popped, so the field is absent rather than empty.
    // Either way the account's table is on top again for the loop that follows.
    lua_newtable(lua);
    int devices = 0;
    for (const Identity& identity : identities) {
        if (identity.Kind == IdentityKind::Device) {
            lua_createtable(lua, 0, 1);
            SetField(lua, "id", identity.Id);
            lua_rawseti(lua, -2, ++devices);
        }
    }
    if (devices > 0)
        lua_setfield(lua, -2, "devices");
    else
        lua_pop(lua, 1);
    // These kinds have one field each, so of several identities of the same kind the last one
    // stays.
    for (const Identity& identity : identities) {
        if (identity.Kind == IdentityKind::Custom)
            SetField(lua, "custom_id", identity.Id);
        else if (identity.Kind == IdentityKind::Google)
            SetField(lua, "google_id", identity.Id);
        else if (identity.Kind == IdentityKind::Apple)
            SetField(lua, "apple_id", identity.Id);
    }
    return 1;
}

int AccountUpdateId(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    UserUpdate update;
    // A nil leaves the metadata unset in the update, whereas an empty table is still passed on as
    // a value.
    if (!lua_isnoneornil(lua, 2)) {
        CheckTable(lua, 2, "metadata to be a table");
        update.Metadata = ToJson(lua, 2, 0).Dump();
    }
    // A missing or empty argument leaves its field without a value, so an empty string cannot be
    // used here to blank a name or location.
    auto text = [&](int position, std::optional<std::string>& field) {
        std::string value = OptString(lua, position, "a string");
        if (!value.empty())
            field = std::move(value);
    };
    // The positions are the order of arguments that scripts rely on; a new field has to go after
    // the last.
    text(3, update.Username);
    text(4, update.DisplayName);
    text(5, update.Timezone);
    text(6, update.Location);
    text(7, update.LangTag);
    text(8, update.AvatarUrl);
    state.Data.UpdateUser(userId, update);
    return 0;
}

int AccountDeleteId(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    // The result is dropped. The call comes first so that a failure to get the user keeps
    // DeleteUser from running.
    state.Data.GetUser(userId);
    state.Data.DeleteUser(userId);
    return 0;
}

int StreamCount(lua_State* lua, State& state) {
    CheckTable(lua, 1, "a stream table");
    // A missing mode stays an empty optional, which does not equal 0, so the count is then 0 as
    // for any other mode.
    const std::optional<int> mode = FieldInteger(lua, 1, "mode", 1);
    const std::string subject = FieldText(lua, 1, "subject", 1).value_or("");
    // Mode 0 is the stream of a user's notifications, on which every socket of that user is.
    const int count = mode == 0 && IsUuid(subject) ? state.Data.CountSockets(subject) : 0;
    lua_pushnumber(lua, count);
    return 1;
}

int JsonEncode(lua_State* lua, State&) {
    // Only a call with no argument at all is refused here; a nil that is passed explicitly goes on
    // to ToJson.
    if (lua_isnone(lua, 1))
        throw LuaArgError(1, "expects a non-nil value to encode");
    const std::string text = ToJson(lua, 1, 0).Dump();
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int JsonDecode(lua_State* lua, State&) {
    const std::string text = CheckString(lua, 1, "JSON string");
    if (text.empty())
        throw LuaArgError(1, "expects JSON string");
    Json json;
    try {
        json = ParseStrictJson(text, JsonStrictness::Grammar);
    } catch (const JsonError& error) {
        throw std::runtime_error(std::string("not a valid JSON string: ") + error.what());
    }
    PushJson(lua, json, 0);
    return 1;
}

// The level is a template argument, so that each one yields a function of its own with the plain
// signature Guarded takes. The message is returned to the script.
template <const char* Level>
int Logger(lua_State* lua, State&) {
    const std::string message = CheckString(lua, 1, "message string");
    LogLine(Level, "module: " + message);
    lua_pushvalue(lua, 1);
    return 1;
}

// Named arrays, because a string literal itself cannot be a template argument.
constexpr char Info[] = "info";
constexpr char Warn[] = "warn";
constexpr char Error[] = "error";

int Time(lua_State* lua, State&) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Milliseconds since the Unix epoch; a double holds such a count exactly, as it does whole
    // numbers up to 2 to the power of 53.
    lua_pushnumber(lua, static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    return 1;
}

int UuidV4(lua_State* lua, State&) {
    const std::string id = NewUuid();
    lua_pushlstring(lua, id.data(), id.size());
    return 1;
}

// Shared by both register functions; `what` words the error for a bad id. Names are stored in
// lower case, so `GetItem` and `getitem` are one entry, and a lookup must use the lower-case form.
int Register(lua_State* lua, std::map<std::string, int>& into, const char* what) {
    if (lua_type(lua, 1) != LUA_TFUNCTION)
        throw LuaArgError(1, "expects a function");
    std::string id = CheckString(lua, 2, what);
    if (id.empty())
        throw LuaArgError(2, fmt::format("expects {}", what));
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    // luaL_ref pops what it stores, hence the copy. The reference keeps the function from being
    // collected for as long as it is registered.
    lua_pushvalue(lua, 1);
    const int reference = luaL_ref(lua, LUA_REGISTRYINDEX);
    // Registering a name again replaces the function. The old reference is released, or the
    // registry would hold on to a function that nothing can reach through the map.
    if (const auto old = into.find(id); old != into.end())
        luaL_unref(lua, LUA_REGISTRYINDEX, old->second);
    into[id] = reference;
    return 0;
}

using Body = int (*)(lua_State*, State&);

/// Runs an `nk` function; its C++ failures become Lua errors once its frames are gone.
template <Body F>
int Guarded(lua_State* lua) {
    State& state = StateOf(lua);
    bool failed = false;
    int results = 0;
    try {
        results = F(lua, state);
    } catch (const std::exception& error) {
        // The text is copied into Lua here, while the exception that owns it still exists.
        lua_pushstring(lua, error.what());
        failed = true;
    }
    // lua_error does not return and may jump over destructors, so it is called only after the
    // catch block has ended and the exception is destroyed.
    if (failed)
        return lua_error(lua);
    return results;
}

int RegisterRpc(lua_State* lua, State& state) {
    return Register(lua, state.Rpcs, "rpc id");
}

// Uses a map of its own, so a hook and an RPC may share a name without replacing each other.
int RegisterBefore(lua_State* lua, State& state) {
    return Register(lua, state.BeforeHooks, "method name");
}

}

void OpenNakamaLibrary(lua_State* lua, State& state) {
    lua_newtable(lua);
    const struct {
        const char* Name;
        lua_CFunction Function;
    } functions[] = {
        {"storage_read", Guarded<StorageRead>},
        {"storage_write", Guarded<StorageWrite>},
        {"storage_delete", Guarded<StorageDelete>},
        {"notification_send", Guarded<NotificationSend>},
        {"notifications_list", Guarded<NotificationsList>},
        {"notifications_delete", Guarded<NotificationsDelete>},
        {"account_get_id", Guarded<AccountGetId>},
        {"account_update_id", Guarded<AccountUpdateId>},
        {"account_delete_id", Guarded<AccountDeleteId>},
        {"stream_count", Guarded<StreamCount>},
        {"json_encode", Guarded<JsonEncode>},
        {"json_decode", Guarded<JsonDecode>},
        {"logger_info", Guarded<Logger<Info>>},
        {"logger_warn", Guarded<Logger<Warn>>},
        {"logger_error", Guarded<Logger<Error>>},
        {"time", Guarded<Time>},
        {"uuid_v4", Guarded<UuidV4>},
        {"register_rpc", Guarded<RegisterRpc>},
        {"register_req_before", Guarded<RegisterBefore>},
    };
    for (const auto& [name, function] : functions) {
        // The closure carries the State's bare address as its upvalue. The State must therefore
        // stay where it is and live for as long as Lua can call these functions.
        lua_pushlightuserdata(lua, &state);
        lua_pushcclosure(lua, function, 1);
        lua_setfield(lua, -2, name);
    }
    lua_newtable(lua);
    // Below the new table lies the library; a copy is pushed because lua_setfield pops the value
    // it stores.
    lua_pushvalue(lua, -2);
    lua_setfield(lua, -2, "nakama");
    // The registry entry is a table from module name to library, and storing it pops it. The last
    // pop then removes the library itself, so the stack ends as it began.
    lua_setfield(lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    lua_pop(lua, 1);
}

}
