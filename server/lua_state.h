#pragma once

#include "lua_runtime.h"

#include <set>

extern "C" {
#include <lua.h>
}

namespace Pelagrin::Server {

struct LuaRuntime::State {
    Backend& Data;
    std::filesystem::path Modules;
    LuaRuntime& Owner;
    std::size_t MemoryUsed = 0;
    long Steps = 0;
    std::set<std::string> Loading;
    std::map<std::string, int> Rpcs;
    std::map<std::string, int> BeforeHooks;
};

namespace Lua {

using State = LuaRuntime::State;

/// The state that a C function of the runtime carries as its first upvalue.
inline State& StateOf(lua_State* lua) {
    return *static_cast<State*>(lua_touserdata(lua, lua_upvalueindex(1)));
}

/// A Lua state as strict as the production runtime's, with its limits on memory and work, and `require` and
/// `print` of its own; nothing of it reaches files, programs or the environment.
lua_State* NewSandbox(State& state);

/// Registers the `nk` table, which a module reaches with `require("nakama")`.
void OpenNakamaLibrary(lua_State* lua, State& state);

}

}
