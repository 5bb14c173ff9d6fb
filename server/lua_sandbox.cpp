#include "log.h"
#include "lua_state.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace Pelagrin::Server::Lua {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MemoryLimit = 256u << 20;
constexpr int InstructionStep = 10000;
/// Under a second of work for one call.
constexpr long InstructionLimit = 100'000'000;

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

}

lua_State* NewSandbox(State& state) {
    lua_State* lua = lua_newstate(Allocate, &state);
    if (!lua)
        throw std::runtime_error("Cannot start the module runtime");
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

    lua_pushlightuserdata(lua, &state);
    lua_setfield(lua, LUA_REGISTRYINDEX, "pelagrin.state");
    lua_sethook(lua, CountSteps, LUA_MASKCOUNT, InstructionStep);

    lua_pushlightuserdata(lua, &state);
    lua_pushcclosure(lua, Require, 1);
    lua_setglobal(lua, "require");
    lua_pushcfunction(lua, Print);
    lua_setglobal(lua, "print");
    return lua;
}

}
