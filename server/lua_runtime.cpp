/*
 * Loads every `.lua` file of a folder into one sandboxed Lua state, then calls the functions those
 * files registered, procedures by id and hooks by name. State holds each function as an integer
 * reference into the Lua registry, which a call looks up, pushes and runs in protected mode.
 * Arguments and results pass through the helpers of lua_values, and an error raised during a call
 * leaves as an ApiError. Everything shares one Lua stack and one step counter, so each protected
 * run starts the counter at zero and puts the stack back as it found it.
 */
#include "lua_runtime.h"

#include "log.h"
#include "lua_state.h"
#include "lua_values.h"

#include <algorithm>
#include <fmt/format.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace Pelagrin::Server {

namespace fs = std::filesystem;

namespace {

using namespace Lua;

void PushContext(lua_State* lua, const CallContext& context) {
    // Twelve is the count of fields when every optional one is set. The finished table stays on
    // top of the stack as the call's first argument.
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
    // Without a user these four fields stay unset, so a module reads nil for them and not an empty
    // text.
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

/// A module's error: a text, or {message, code} to answer with that code.
ApiError ErrorOf(lua_State* lua) {
    // Both paths take the error value off the stack: here the two fields and the table make three
    // pops.
    if (lua_type(lua, -1) == LUA_TTABLE) {
        lua_rawgeti(lua, -1, 1);
        lua_rawgeti(lua, -2, 2);
        const std::string message = lua_isstring(lua, -2) ? lua_tostring(lua, -2) : "server module error";
        const int code = lua_type(lua, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(lua, -1)) : 13;
        lua_pop(lua, 3);
        // {"no gold", 9} answers with code 9, while a code of 0 or 17 lies outside the range and
        // becomes Internal.
        return ApiError(code > 0 && code <= 16 ? static_cast<Code>(code) : Code::Internal, message, true);
    }
    const std::string message = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "server module error";
    lua_pop(lua, 1);
    return ApiError(Code::Internal, message, true);
}

/// Keeps the error as it is: a text already names its place, and a table carries a code.
int TraceBack(lua_State*) {
    return 1;
}

}

LuaRuntime::LuaRuntime(Backend& backend, const fs::path& modules)
    : _state(std::make_unique<State>(State{backend, modules, *this, 0, 0, {}, {}, {}})) {
    _lua = NewSandbox(*_state);
    OpenNakamaLibrary(_lua, *_state);
    std::vector<fs::path> files;
    if (fs::is_directory(modules))
        for (const fs::directory_entry& entry : fs::directory_iterator(modules))
            if (entry.is_regular_file() && entry.path().extension() == ".lua")
                files.push_back(entry.path());
    // A directory is listed in no fixed order, so sorting keeps the load order, and with it the
    // order of registrations, the same on every start.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        LoadModule(file);
}

LuaRuntime::~LuaRuntime() {
    // The members are still alive in this body. Closing frees blocks through the allocator, which
    // updates the memory count in State, so State must outlive the Lua state.
    if (_lua)
        lua_close(_lua);
}

void LuaRuntime::LoadModule(const fs::path& file) {
    lua_getfield(_lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    lua_getfield(_lua, -1, file.stem().c_str());
    // An earlier file may have pulled this one in with `require`; running it again would repeat
    // its registrations.
    const bool loaded = !lua_isnil(_lua, -1);
    lua_pop(_lua, 2);
    if (loaded)
        return;
    _state->Steps = 0;
    // The handler goes below the chunk, which is why the protected call finds it at -2. If loading
    // fails, the message lies in the chunk's place, so two pops clean up after either failure.
    lua_pushcfunction(_lua, TraceBack);
    if (luaL_loadfile(_lua, file.c_str()) != 0 || lua_pcall(_lua, 0, 1, -2) != 0) {
        const std::string message = lua_tostring(_lua, -1) ? lua_tostring(_lua, -1) : "unknown error";
        lua_pop(_lua, 2);
        throw std::runtime_error("The server module " + file.string() + " failed: " + message);
    }
    lua_getfield(_lua, LUA_REGISTRYINDEX, "pelagrin.loaded");
    // The stack now holds the handler, the module's result and the table of loaded modules. A nil
    // result is stored as true, because a nil entry would look like a module that was not loaded.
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
    // The handler lands at base + 1, an absolute index that stays right while the function and its
    // arguments pile up above it.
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
        // The bytes are copied by length, so zero bytes survive, and before the stack is cut,
        // after which Lua may free the string.
        const char* text = lua_tolstring(lua, -1, &length);
        result.assign(text, length);
    }
    lua_settop(lua, base);
    // A nil answer gives an empty text. A number is refused, although Lua could convert it.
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
        // A throw here leaves half-built tables on the stack, which cutting back to base removes.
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
        // Only nil counts as a refusal; `false` is converted and returned like other values.
        // ToJson gets the absolute index of the result.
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
