#include "lua_runtime.h"

#include "crypto.h"
#include "log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Pelagrin::Server {

std::string LuaNumberText(double number) {
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "+Inf" : "-Inf";
    // A whole number keeps all its digits, as far as a 64-bit integer holds it.
    if (number == std::floor(number) && number >= -0x1p63 && number < 0x1p63)
        return std::to_string(static_cast<long long>(number));
    // Otherwise the fewest digits that read back the same, with an exponent outside 1e-5 to 1e6.
    char digits[64];
    const char* end = std::to_chars(digits, std::end(digits), number, std::chars_format::scientific).ptr;
    const std::string_view scientific(digits, end - digits);
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
    if (scientific[e + 1] == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= 6)
        return std::string(scientific);
    end = std::to_chars(digits, std::end(digits), number, std::chars_format::fixed).ptr;
    return std::string(digits, static_cast<std::size_t>(end - digits));
}

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MemoryLimit = 256u << 20;
constexpr int InstructionStep = 10000;
/// Under a second of work for one call.
constexpr long InstructionLimit = 100'000'000;
/// As deep as the JSON that the server stores, so that every stored value reaches the module.
constexpr int MaxDepth = Json::MaxDepth;

/// A wrong argument to an `nk` function. It becomes a Lua error after the C++ frames have been left.
class LuaArgError : public std::runtime_error {
public:
    LuaArgError(int position, const std::string& message)
        : std::runtime_error(fmt::format("bad argument #{} ({})", position, message)) {}
};

}

struct LuaRuntime::State {
    Backend& Data;
    fs::path Modules;
    LuaRuntime& Owner;
    std::size_t MemoryUsed = 0;
    long Steps = 0;
    std::set<std::string> Loading;
    std::map<std::string, int> Rpcs;
    std::map<std::string, int> BeforeHooks;
};

namespace {

using State = LuaRuntime::State;

State& StateOf(lua_State* lua) {
    return *static_cast<State*>(lua_touserdata(lua, lua_upvalueindex(1)));
}

void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize) {
    State& state = *static_cast<State*>(user);
    if (newSize == 0) {
        std::free(block);
        state.MemoryUsed -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && state.MemoryUsed - oldSize + newSize > MemoryLimit)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        state.MemoryUsed = state.MemoryUsed - oldSize + newSize;
    return grown;
}

void CountSteps(lua_State* lua, lua_Debug*) {
    lua_getfield(lua, LUA_REGISTRYINDEX, "pelagrin.state");
    State* state = static_cast<State*>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    if (state && (state->Steps += InstructionStep) > InstructionLimit)
        luaL_error(lua, "the server module ran too long");
}

// JSON and Lua values, as the server's runtime converts them: an empty table is an object.

Json ToJson(lua_State* lua, int index, int depth) {
    if (depth > MaxDepth)
        throw std::runtime_error("the value is nested too deeply");
    switch (lua_type(lua, index)) {
    case LUA_TNIL:
        return nullptr;
    case LUA_TBOOLEAN:
        return lua_toboolean(lua, index) != 0;
    case LUA_TNUMBER: {
        const double number = lua_tonumber(lua, index);
        if (!std::isfinite(number))
            return nullptr;
        if (number == std::floor(number) && number >= -0x1p63 && number < 0x1p63)
            return static_cast<std::int64_t>(number);
        return number;
    }
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, index, &length);
        return std::string(text, length);
    }
    case LUA_TTABLE: {
        if (!lua_checkstack(lua, 4))
            throw std::runtime_error("the value is nested too deeply");
        const int count = static_cast<int>(lua_objlen(lua, index));
        if (count > 0) {
            Json array = Json::Array();
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(lua, index, i);
                array.Push(ToJson(lua, lua_gettop(lua), depth + 1));
                lua_pop(lua, 1);
            }
            return array;
        }
        Json object = Json::Object();
        lua_pushnil(lua);
        while (lua_next(lua, index) != 0) {
            if (lua_type(lua, -2) == LUA_TSTRING) {
                // A table's text keys are distinct, so they are added without a search, however many there are.
                std::size_t length = 0;
                const char* text = lua_tolstring(lua, -2, &length);
                object.Members().emplace_back(std::string(text, length), ToJson(lua, lua_gettop(lua), depth + 1));
            } else if (lua_type(lua, -2) == LUA_TNUMBER) {
                const std::string key = ToJson(lua, lua_gettop(lua) - 1, depth + 1).Dump();
                object.Set(key, ToJson(lua, lua_gettop(lua), depth + 1));
            }
            lua_pop(lua, 1);
        }
        return object;
    }
    default:
        return nullptr;
    }
}

void PushJson(lua_State* lua, const Json& json, int depth) {
    if (depth > MaxDepth || !lua_checkstack(lua, 4))
        throw std::runtime_error("the value is nested too deeply");
    if (json.IsNull()) {
        lua_pushnil(lua);
    } else if (json.IsBool()) {
        lua_pushboolean(lua, json.AsBool());
    } else if (json.IsInteger()) {
        lua_pushnumber(lua, static_cast<lua_Number>(json.AsInt64()));
    } else if (json.IsNumber()) {
        lua_pushnumber(lua, json.AsDouble());
    } else if (json.IsString()) {
        lua_pushlstring(lua, json.AsString().data(), json.AsString().size());
    } else if (json.IsArray()) {
        lua_createtable(lua, static_cast<int>(json.Items().size()), 0);
        int i = 0;
        for (const Json& item : json.Items()) {
            PushJson(lua, item, depth + 1);
            lua_rawseti(lua, -2, ++i);
        }
    } else {
        lua_createtable(lua, 0, static_cast<int>(json.Members().size()));
        for (const auto& [key, value] : json.Members()) {
            lua_pushlstring(lua, key.data(), key.size());
            PushJson(lua, value, depth + 1);
            lua_rawset(lua, -3);
        }
    }
}

void SetField(lua_State* lua, const char* name, const std::string& value) {
    lua_pushlstring(lua, value.data(), value.size());
    lua_setfield(lua, -2, name);
}

void SetField(lua_State* lua, const char* name, double value) {
    lua_pushnumber(lua, value);
    lua_setfield(lua, -2, name);
}

void PushContext(lua_State* lua, const CallContext& context) {
    lua_createtable(lua, 0, 12);
    lua_newtable(lua);
    lua_setfield(lua, -2, "env");
    SetField(lua, "execution_mode", context.Mode);
    SetField(lua, "node", "pelagrin-server");
    SetField(lua, "version", "pelagrin-server");
    lua_newtable(lua);
    lua_setfield(lua, -2, "headers");
    lua_newtable(lua);
    lua_setfield(lua, -2, "query_params");
    if (!context.UserId.empty()) {
        SetField(lua, "user_id", context.UserId);
        SetField(lua, "username", context.Username);
        lua_newtable(lua);
        for (const auto& [name, value] : context.Variables)
            SetField(lua, name.c_str(), value);
        lua_setfield(lua, -2, "vars");
        SetField(lua, "user_session_exp", static_cast<double>(context.SessionExpires));
    }
    if (!context.ClientAddress.empty())
        SetField(lua, "client_ip", context.ClientAddress);
    if (!context.ClientPort.empty())
        SetField(lua, "client_port", context.ClientPort);
}

// Arguments, checked without leaving C++ frames behind a Lua error.

std::string CheckString(lua_State* lua, int position, const char* what) {
    if (lua_type(lua, position) != LUA_TSTRING)
        throw LuaArgError(position, fmt::format("expects {}", what));
    std::size_t length = 0;
    const char* text = lua_tolstring(lua, position, &length);
    return {text, length};
}

std::string OptString(lua_State* lua, int position, const char* what) {
    if (lua_isnoneornil(lua, position))
        return {};
    return CheckString(lua, position, what);
}

void CheckTable(lua_State* lua, int position, const char* what) {
    if (lua_type(lua, position) != LUA_TTABLE)
        throw LuaArgError(position, fmt::format("expects {}", what));
}

std::string CheckUserId(lua_State* lua, int position) {
    std::string id = CheckString(lua, position, "user_id to be a valid UUID");
    if (!IsUuid(id))
        throw LuaArgError(position, "expects user_id to be a valid UUID");
    return id;
}

/// The text field `name` of the table at the top, or nothing.
std::optional<std::string> FieldText(lua_State* lua, int table, const char* name, int position) {
    lua_getfield(lua, table, name);
    std::optional<std::string> value;
    if (lua_type(lua, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        value.emplace(text, length);
    } else if (!lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        throw LuaArgError(position, fmt::format("expects {} to be string", name));
    }
    lua_pop(lua, 1);
    return value;
}

std::optional<int> FieldInteger(lua_State* lua, int table, const char* name, int position) {
    lua_getfield(lua, table, name);
    std::optional<int> value;
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        value = static_cast<int>(lua_tointeger(lua, -1));
    } else if (!lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        throw LuaArgError(position, fmt::format("expects {} to be number", name));
    }
    lua_pop(lua, 1);
    return value;
}

/// Calls `each` with the index of every table in the list at `position`.
template <class Each>
void ForEachEntry(lua_State* lua, int position, Each each) {
    CheckTable(lua, position, "a valid set of keys");
    const int count = static_cast<int>(lua_objlen(lua, position));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(lua, position, i);
        if (lua_type(lua, -1) != LUA_TTABLE) {
            lua_pop(lua, 1);
            throw LuaArgError(position, "expects a valid set of keys");
        }
        each(lua_gettop(lua));
        lua_pop(lua, 1);
    }
}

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

void PushObject(lua_State* lua, const StorageObject& object) {
    lua_createtable(lua, 0, 9);
    SetField(lua, "key", object.Key);
    SetField(lua, "collection", object.Collection);
    if (object.UserId != Backend::SystemUserId)
        SetField(lua, "user_id", object.UserId);
    SetField(lua, "version", object.Version);
    SetField(lua, "permission_read", object.PermissionRead);
    SetField(lua, "permission_write", object.PermissionWrite);
    SetField(lua, "create_time", static_cast<double>(object.CreateTime));
    SetField(lua, "update_time", static_cast<double>(object.UpdateTime));
    PushJson(lua, Json::Parse(object.Value), 0);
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
        lua_rawseti(lua, -2, ++i);
    }
    return 1;
}

int StorageWrite(lua_State* lua, State& state) {
    std::vector<WriteOp> ops;
    ForEachEntry(lua, 1, [&](int table) {
        const ObjectId id = ObjectIdAt(lua, table, 1, false);
        WriteOp op{id.Collection, id.Key, id.UserId, {}, FieldText(lua, table, "version", 1).value_or("")};
        lua_getfield(lua, table, "value");
        if (lua_type(lua, -1) != LUA_TTABLE) {
            lua_pop(lua, 1);
            throw LuaArgError(1, "expects value to be table");
        }
        op.Value = ToJson(lua, lua_gettop(lua), 0).Dump();
        lua_pop(lua, 1);
        op.PermissionRead = FieldInteger(lua, table, "permission_read", 1).value_or(1);
        op.PermissionWrite = FieldInteger(lua, table, "permission_write", 1).value_or(1);
        ops.push_back(std::move(op));
    });
    const std::vector<StorageObject> written = state.Data.WriteObjects({}, ops);
    lua_createtable(lua, static_cast<int>(written.size()), 0);
    int i = 0;
    for (const StorageObject& object : written) {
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
    if (notification.Code <= 0 && !(notification.Code >= -2000 && notification.Code <= -1000))
        throw LuaArgError(4, "expects code number to be a positive integer");
    notification.SenderId = OptString(lua, 5, "sender_id to be a string");
    if (!notification.SenderId.empty() && !IsUuid(notification.SenderId))
        throw LuaArgError(5, "expects sender_id to either be not set, empty string or a valid UUID");
    notification.Persistent = lua_toboolean(lua, 6) != 0;
    state.Data.SendNotification(userId, notification);
    return 0;
}

int NotificationsList(lua_State* lua, State& state) {
    const std::string userId = CheckUserId(lua, 1);
    const int limit = lua_isnoneornil(lua, 2) ? 100 : static_cast<int>(lua_tointeger(lua, 2));
    if (limit < 1 || limit > 1000)
        throw LuaArgError(2, "expects limit to be value between 1 and 1000");
    std::string cursor = OptString(lua, 3, "cursor to be a string");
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
    if (list.empty() || cursor.empty())
        lua_pushnil(lua);
    else
        lua_pushlstring(lua, cursor.data(), cursor.size());
    return 2;
}

int NotificationsDelete(lua_State* lua, State& state) {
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
    SetField(lua, "edge_count", 0);
    SetField(lua, "create_time", static_cast<double>(user.CreateTime));
    SetField(lua, "update_time", static_cast<double>(user.UpdateTime));
    PushJson(lua, Json::Parse(user.Metadata), 0);
    lua_setfield(lua, -2, "metadata");
    lua_newtable(lua);
    lua_setfield(lua, -2, "wallet");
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
    if (!lua_isnoneornil(lua, 2)) {
        CheckTable(lua, 2, "metadata to be a table");
        update.Metadata = ToJson(lua, 2, 0).Dump();
    }
    auto text = [&](int position, std::optional<std::string>& field) {
        std::string value = OptString(lua, position, "a string");
        if (!value.empty())
            field = std::move(value);
    };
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
    state.Data.GetUser(userId);
    state.Data.DeleteUser(userId);
    return 0;
}

int StreamCount(lua_State* lua, State& state) {
    CheckTable(lua, 1, "a stream table");
    const std::optional<int> mode = FieldInteger(lua, 1, "mode", 1);
    const std::string subject = FieldText(lua, 1, "subject", 1).value_or("");
    // Mode 0 is the stream of a user's notifications, on which every socket of that user is.
    const int count = mode == 0 && IsUuid(subject) ? state.Data.CountSockets(subject) : 0;
    lua_pushnumber(lua, count);
    return 1;
}

int JsonEncode(lua_State* lua, State&) {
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
        json = Json::Parse(text);
    } catch (const JsonError& error) {
        throw std::runtime_error(std::string("not a valid JSON string: ") + error.what());
    }
    PushJson(lua, json, 0);
    return 1;
}

template <const char* Level>
int Logger(lua_State* lua, State&) {
    const std::string message = CheckString(lua, 1, "message string");
    LogLine(Level, "module: " + message);
    lua_pushvalue(lua, 1);
    return 1;
}

constexpr char Info[] = "info";
constexpr char Warn[] = "warn";
constexpr char Error[] = "error";

int Time(lua_State* lua, State&) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    lua_pushnumber(lua, static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    return 1;
}

int UuidV4(lua_State* lua, State&) {
    const std::string id = NewUuid();
    lua_pushlstring(lua, id.data(), id.size());
    return 1;
}

int Register(lua_State* lua, std::map<std::string, int>& into, const char* what) {
    if (lua_type(lua, 1) != LUA_TFUNCTION)
        throw LuaArgError(1, "expects a function");
    std::string id = CheckString(lua, 2, what);
    if (id.empty())
        throw LuaArgError(2, fmt::format("expects {}", what));
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    lua_pushvalue(lua, 1);
    const int reference = luaL_ref(lua, LUA_REGISTRYINDEX);
    if (const auto old = into.find(id); old != into.end())
        luaL_unref(lua, LUA_REGISTRYINDEX, old->second);
    into[id] = reference;
    return 0;
}

using Body = int (*)(lua_State*, State&);

int RegisterRpc(lua_State* lua, State& state);
int RegisterBefore(lua_State* lua, State& state);

/// Runs an `nk` function; its C++ failures become Lua errors once its frames are gone.
template <Body F>
int Guarded(lua_State* lua) {
    State& state = StateOf(lua);
    bool failed = false;
    int results = 0;
    try {
        results = F(lua, state);
    } catch (const std::exception& error) {
        lua_pushstring(lua, error.what());
        failed = true;
    }
    if (failed)
        return lua_error(lua);
    return results;
}

/// A module's error: a text, or {message, code} to answer with that code.
ApiError ErrorOf(lua_State* lua) {
    if (lua_type(lua, -1) == LUA_TTABLE) {
        lua_rawgeti(lua, -1, 1);
        lua_rawgeti(lua, -2, 2);
        const std::string message = lua_isstring(lua, -2) ? lua_tostring(lua, -2) : "server module error";
        const int code = lua_type(lua, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(lua, -1)) : 13;
        lua_pop(lua, 3);
        return ApiError(code > 0 && code <= 16 ? static_cast<Code>(code) : Code::Internal, message, true);
    }
    const std::string message = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "server module error";
    lua_pop(lua, 1);
    return ApiError(Code::Internal, message, true);
}

bool IsModuleName(const std::string& name) {
    return !name.empty() && name.size() < 64 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

int Require(lua_State* lua) {
    State& state = StateOf(lua);
    if (lua_type(lua, 1) != LUA_TSTRING)
        return luaL_error(lua, "bad argument #1 to require (expects a module name)");
    const std::string name = lua_tostring(lua, 1);
    lua_getfield(lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    lua_getfield(lua, -1, name.c_str());
    if (!lua_isnil(lua, -1))
        return 1;
    lua_pop(lua, 1);
    // Only a module of the folder, by a plain name: never a path.
    if (!IsModuleName(name) || state.Loading.contains(name))
        return luaL_error(lua, "module %s not found", name.c_str());
    const std::string file = (state.Modules / (name + ".lua")).string();
    if (!fs::is_regular_file(file))
        return luaL_error(lua, "module %s not found", name.c_str());
    state.Loading.insert(name);
    const int loaded = luaL_loadfile(lua, file.c_str());
    if (loaded == 0)
        lua_call(lua, 0, 1);
    state.Loading.erase(name);
    if (loaded != 0)
        return lua_error(lua);
    if (lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        lua_pushboolean(lua, 1);
    }
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -3, name.c_str());
    return 1;
}

int Print(lua_State* lua) {
    std::string line;
    const int count = lua_gettop(lua);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            line += '\t';
        const char* text = lua_tostring(lua, i);
        line += text ? text : luaL_typename(lua, i);
    }
    LogLine("info", "module: " + line);
    return 0;
}

/// The production runtime keeps every value of a call on a stack of 512 slots, which `table.concat` fills with each
/// piece it joins and `unpack` with each value, so a long list fails there with "registry overflow". Here the limit
/// is lower still, so that a module that runs here runs there.
constexpr lua_Integer MostStackedValues = 256;

int BoundedConcat(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    std::size_t separator = 0;
    luaL_optlstring(lua, 2, "", &separator);
    const lua_Integer first = luaL_optinteger(lua, 3, 1);
    const lua_Integer last =
        lua_isnoneornil(lua, 4) ? static_cast<lua_Integer>(lua_objlen(lua, 1)) : luaL_checkinteger(lua, 4);
    const lua_Integer count = last - first + 1;
    if (count > 0 && (separator > 0 ? 2 * count - 1 : count) > MostStackedValues)
        return luaL_error(lua, "registry overflow");
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

int BoundedUnpack(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    const lua_Integer first = luaL_optinteger(lua, 2, 1);
    const lua_Integer last =
        lua_isnoneornil(lua, 3) ? static_cast<lua_Integer>(lua_objlen(lua, 1)) : luaL_checkinteger(lua, 3);
    if (last - first + 1 > MostStackedValues)
        return luaL_error(lua, "registry overflow");
    const int top = lua_gettop(lua);
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, top, LUA_MULTRET);
    return lua_gettop(lua);
}

/// Keeps the error as it is: a text already names its place, and a table carries a code.
int TraceBack(lua_State*) {
    return 1;
}

}

namespace {

int RegisterRpc(lua_State* lua, State& state) {
    return Register(lua, state.Rpcs, "rpc id");
}

int RegisterBefore(lua_State* lua, State& state) {
    return Register(lua, state.BeforeHooks, "method name");
}

}

LuaRuntime::LuaRuntime(Backend& backend, const fs::path& modules)
    : _state(std::make_unique<State>(State{backend, modules, *this, 0, 0, {}, {}, {}})) {
    _lua = lua_newstate(Allocate, _state.get());
    if (!_lua)
        throw std::runtime_error("Cannot start the module runtime");
    lua_State* lua = _lua;
    for (const lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_os}) {
        lua_pushcfunction(lua, open);
        lua_call(lua, 0, 0);
    }
    // Strings have no methods in the production runtime (`text:find(…)` fails there), nor is there a coroutine
    // library: a module that uses them must fail here too.
    lua_pushliteral(lua, "");
    lua_pushnil(lua);
    lua_setmetatable(lua, -2);
    lua_pop(lua, 1);
    lua_getglobal(lua, "table");
    lua_getfield(lua, -1, "concat");
    lua_pushcclosure(lua, BoundedConcat, 1);
    lua_setfield(lua, -2, "concat");
    lua_pop(lua, 1);
    lua_getglobal(lua, "unpack");
    lua_pushcclosure(lua, BoundedUnpack, 1);
    lua_setglobal(lua, "unpack");
    // What a module may not do: reach files, programs or the environment.
    for (const char* name : {"dofile", "loadfile", "module", "coroutine"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, name);
    }
    lua_getglobal(lua, "os");
    for (const char* name : {"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"}) {
        lua_pushnil(lua);
        lua_setfield(lua, -2, name);
    }
    lua_pop(lua, 1);

    lua_pushlightuserdata(lua, _state.get());
    lua_setfield(lua, LUA_REGISTRYINDEX, "pelagrin.state");
    lua_sethook(lua, CountSteps, LUA_MASKCOUNT, InstructionStep);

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
        lua_pushlightuserdata(lua, _state.get());
        lua_pushcclosure(lua, function, 1);
        lua_setfield(lua, -2, name);
    }
    lua_newtable(lua);
    lua_pushvalue(lua, -2);
    lua_setfield(lua, -2, "nakama");
    lua_setfield(lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    lua_pop(lua, 1);

    lua_pushlightuserdata(lua, _state.get());
    lua_pushcclosure(lua, Require, 1);
    lua_setglobal(lua, "require");
    lua_pushcfunction(lua, Print);
    lua_setglobal(lua, "print");

    std::vector<fs::path> files;
    if (fs::is_directory(modules))
        for (const fs::directory_entry& entry : fs::directory_iterator(modules))
            if (entry.is_regular_file() && entry.path().extension() == ".lua")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        LoadModule(file);
}

LuaRuntime::~LuaRuntime() {
    if (_lua)
        lua_close(_lua);
}

void LuaRuntime::LoadModule(const fs::path& file) {
    lua_getfield(_lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    lua_getfield(_lua, -1, file.stem().c_str());
    const bool loaded = !lua_isnil(_lua, -1);
    lua_pop(_lua, 2);
    if (loaded)
        return;
    _state->Steps = 0;
    lua_pushcfunction(_lua, TraceBack);
    if (luaL_loadfile(_lua, file.c_str()) != 0 || lua_pcall(_lua, 0, 1, -2) != 0) {
        const std::string message = lua_tostring(_lua, -1) ? lua_tostring(_lua, -1) : "unknown error";
        lua_pop(_lua, 2);
        throw std::runtime_error("The server module " + file.string() + " failed: " + message);
    }
    lua_getfield(_lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    if (lua_isnil(_lua, -2))
        lua_pushboolean(_lua, 1);
    else
        lua_pushvalue(_lua, -2);
    lua_setfield(_lua, -2, file.stem().c_str());
    lua_pop(_lua, 3);
}

bool LuaRuntime::HasRpc(const std::string& id) const {
    return _state->Rpcs.contains(id);
}

bool LuaRuntime::HasBeforeHook(const std::string& name) const {
    return _state->BeforeHooks.contains(name);
}

std::string LuaRuntime::CallRpc(const CallContext& context, const std::string& id, const std::string& payload) {
    const auto found = _state->Rpcs.find(id);
    if (found == _state->Rpcs.end())
        throw ApiError(Code::NotFound, "RPC function not found");
    lua_State* lua = _lua;
    const int base = lua_gettop(lua);
    _state->Steps = 0;
    lua_pushcfunction(lua, TraceBack);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, found->second);
    PushContext(lua, context);
    lua_pushlstring(lua, payload.data(), payload.size());
    if (lua_pcall(lua, 2, 1, base + 1) != 0) {
        ApiError error = ErrorOf(lua);
        lua_settop(lua, base);
        LogLine("warn", fmt::format("module rpc {}: {}", id, error.what()));
        throw error;
    }
    std::string result;
    const int type = lua_type(lua, -1);
    if (type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        result.assign(text, length);
    }
    lua_settop(lua, base);
    if (type != LUA_TSTRING && type != LUA_TNIL)
        throw ApiError(Code::Internal, "Runtime function returned invalid data - only allowed one return value of "
                                       "type string.");
    return result;
}

std::optional<Json> LuaRuntime::CallBeforeHook(const CallContext& context, const std::string& name,
                                               const Json& request) {
    const auto found = _state->BeforeHooks.find(name);
    if (found == _state->BeforeHooks.end())
        return request;
    lua_State* lua = _lua;
    const int base = lua_gettop(lua);
    _state->Steps = 0;
    lua_pushcfunction(lua, TraceBack);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, found->second);
    PushContext(lua, context);
    try {
        PushJson(lua, request, 0);
    } catch (const std::exception&) {
        lua_settop(lua, base);
        throw ApiError(Code::InvalidArgument, "The request is nested too deeply.");
    }
    if (lua_pcall(lua, 2, 1, base + 1) != 0) {
        ApiError error = ErrorOf(lua);
        lua_settop(lua, base);
        LogLine("warn", fmt::format("module hook {}: {}", name, error.what()));
        throw error;
    }
    std::optional<Json> result;
    try {
        if (!lua_isnil(lua, -1))
            result = ToJson(lua, lua_gettop(lua), 0);
    } catch (const std::exception&) {
        lua_settop(lua, base);
        throw ApiError(Code::Internal, "The server module answered a request nested too deeply.");
    }
    lua_settop(lua, base);
    return result;
}

}

// Lua turns a number into text with sprintf(…, "%.14g", …) wherever it does so (`tostring`, `..`, `table.concat`,
// `string.format("%s")`), which cuts 2^53 to 9.007199254741e+15. The production runtime prints the number whole, or
// with the fewest digits that read back the same; this program's own sprintf does the same for that one format and
// leaves every other format to the C library.
extern "C" __attribute__((visibility("default"), used)) int __sprintf_chk(char* out, int, std::size_t size,
                                                                          const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    if (std::strcmp(format, "%.14g") == 0) {
        const std::string text = Pelagrin::Server::LuaNumberText(va_arg(arguments, double));
        written = std::snprintf(out, size, "%s", text.c_str());
    } else {
        written = std::vsnprintf(out, size, format, arguments);
    }
    va_end(arguments);
    return written;
}
