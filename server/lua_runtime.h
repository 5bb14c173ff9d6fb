#pragma once

#include "backend.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct lua_State;

namespace Pelagrin::Server {

/// A number as the module runtime writes it out: whole numbers with all their digits, others with the fewest that
/// read back the same (2^53 is 9007199254740992, 0.1 + 0.2 is 0.30000000000000004, 1e-05 and 1.5e+06 with exponents).
std::string LuaNumberText(double number);

/// What a module function sees as its context.
struct CallContext {
    std::string Mode;
    std::string UserId;
    std::string Username;
    std::map<std::string, std::string> Variables;
    std::int64_t SessionExpires = 0;
    std::string ClientAddress;
    std::string ClientPort;
};

/// Runs the server module: Lua 5.1 files that register remote procedures and hooks through the `nk` table, as on a
/// production server. A module error becomes an ApiError; a module that runs too long or takes too much memory is
/// stopped.
class LuaRuntime {
public:
    LuaRuntime(Backend& backend, const std::filesystem::path& modules);
    LuaRuntime(const LuaRuntime&) = delete;
    LuaRuntime& operator=(const LuaRuntime&) = delete;
    ~LuaRuntime();

    bool HasRpc(const std::string& id) const;
    std::string CallRpc(const CallContext& context, const std::string& id, const std::string& payload);

    bool HasBeforeHook(const std::string& name) const;
    /// Nothing when the hook refused the call by answering nil.
    std::optional<Json> CallBeforeHook(const CallContext& context, const std::string& name, const Json& request);

    struct State;

private:
    void LoadModule(const std::filesystem::path& file);

    lua_State* _lua = nullptr;
    std::unique_ptr<State> _state;
};

}
