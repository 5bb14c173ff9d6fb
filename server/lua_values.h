#pragma once

#include "backend.h"

#include <optional>
#include <stdexcept>
#include <string>

struct lua_State;

namespace Pelagrin::Server::Lua {

/// As deep as the JSON that the server stores, so that every stored value reaches the module.
constexpr int MaxDepth = Json::MaxDepth;

/// A wrong argument to an `nk` function. It becomes a Lua error after the C++ frames have been left.
class LuaArgError : public std::runtime_error {
public:
    LuaArgError(int position, const std::string& message);
};

// JSON and Lua values, as the server's runtime converts them: an empty table is an object.

Json ToJson(lua_State* lua, int index, int depth);
void PushJson(lua_State* lua, const Json& json, int depth);

void SetField(lua_State* lua, const char* name, const std::string& value);
void SetField(lua_State* lua, const char* name, double value);

// Arguments, checked without leaving C++ frames behind a Lua error.

std::string CheckString(lua_State* lua, int position, const char* what);
std::string OptString(lua_State* lua, int position, const char* what);
void CheckTable(lua_State* lua, int position, const char* what);
std::string CheckUserId(lua_State* lua, int position);
/// The text field `name` of the table at `table`, or nothing.
std::optional<std::string> FieldText(lua_State* lua, int table, const char* name, int position);
std::optional<int> FieldInteger(lua_State* lua, int table, const char* name, int position);

}
