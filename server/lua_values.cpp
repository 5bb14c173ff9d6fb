/*
 * Carries values between C++ and Lua: JSON in both directions, checked arguments and table fields,
 * and numbers as text. ToJson and PushJson walk nested values recursively, count the depth on the
 * way down and throw when it passes the limit. The argument helpers throw LuaArgError with the
 * position of the argument. LuaNumberText decides how a number reads, and the sprintf replacement
 * at the end applies it to the one format Lua uses for numbers.
 */
#include "lua_values.h"

#include "crypto.h"
#include "lua_runtime.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>

extern "C" {
#include <lua.h>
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
    // Without a precision, to_chars writes the shortest digits that read back as the same double.
    const char* end = std::to_chars(digits, std::end(digits), number, std::chars_format::scientific).ptr;
    const std::string_view scientific(digits, end - digits);
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    // The sign is skipped because from_chars accepts no plus: for "1.5e+06" it reads "06" and gets
    // 6.
    std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
    if (scientific[e + 1] == '-')
        exponent = -exponent;
    // 0.0001 has exponent -4 and prints in full, 0.00001 prints as 1e-05; 123456.5 prints in full,
    // 1234567.5 as 1.2345675e+06.
    if (exponent < -4 || exponent >= 6)
        return std::string(scientific);
    // This overwrites the buffer that `scientific` looks into, so that view must not be used from
    // here on.
    end = std::to_chars(digits, std::end(digits), number, std::chars_format::fixed).ptr;
    return std::string(digits, static_cast<std::size_t>(end - digits));
}

namespace Lua {

LuaArgError::LuaArgError(int position, const std::string& message)
    : std::runtime_error(fmt::format("bad argument #{} ({})", position, message)) {}

// The index must be absolute, since keys and values are pushed above the table while it is walked
// and would shift a relative one. On success the stack ends as it began; on a throw the values
// pushed so far remain, and the caller has to cut them off.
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
        // JSON has no form for NaN or the infinities, so they become null.
        if (!std::isfinite(number))
            return nullptr;
        // 3.0 becomes the integer 3 and 2.5 stays a double. The upper bound is exclusive because
        // 2^63 itself does not fit a signed 64-bit integer.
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
        // C code has to reserve its own Lua stack slots. Each level of nesting asks for its few,
        // and a refusal is reported like too much depth.
        if (!lua_checkstack(lua, 4))
            throw std::runtime_error("the value is nested too deeply");
        const int count = static_cast<int>(lua_objlen(lua, index));
        // A length above zero makes the table an array: {1, 2, x = 3} gives [1, 2], without x.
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
            // The key's type is tested before its text is read, because lua_tolstring turns a
            // number into a string in place, which would confuse lua_next.
            if (lua_type(lua, -2) == LUA_TSTRING) {
                // A table's text keys are distinct, so they are added without a search, however many there are.
                std::size_t length = 0;
                const char* text = lua_tolstring(lua, -2, &length);
                object.Members().emplace_back(std::string(text, length), ToJson(lua, lua_gettop(lua), depth + 1));
            } else if (lua_type(lua, -2) == LUA_TNUMBER) {
                // Converting the key first makes 5.0 the integer 5, so {[5] = "a"} gets the key
                // "5". The conversion works on a copy and leaves the key on the stack untouched.
                const std::string key = ToJson(lua, lua_gettop(lua) - 1, depth + 1).Dump();
                object.Set(key, ToJson(lua, lua_gettop(lua), depth + 1));
            }
            // Only the value goes; lua_next needs the key to find the next pair.
            lua_pop(lua, 1);
        }
        return object;
    }
    default:
        return nullptr;
    }
}

// Leaves exactly one new value on the stack. After a throw, parts of unfinished tables remain
// there, and the caller must restore the top.
void PushJson(lua_State* lua, const Json& json, int depth) {
    if (depth > MaxDepth || !lua_checkstack(lua, 4))
        throw std::runtime_error("the value is nested too deeply");
    if (json.IsNull()) {
        lua_pushnil(lua);
    } else if (json.IsBool()) {
        lua_pushboolean(lua, json.AsBool());
    } else if (json.IsInteger()) {
        // Lua 5.1 numbers are doubles, so an integer beyond 2^53 may lose its last digits:
        // 9007199254740993 arrives as 9007199254740992.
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
            // Counting up before the store makes the first item index 1, as Lua expects. A null
            // item stores nil and leaves a gap.
            lua_rawseti(lua, -2, ++i);
        }
    } else {
        lua_createtable(lua, 0, static_cast<int>(json.Members().size()));
        for (const auto& [key, value] : json.Members()) {
            lua_pushlstring(lua, key.data(), key.size());
            PushJson(lua, value, depth + 1);
            // Takes the key and the value off the stack. A null member stores nil, so a module
            // cannot tell it from a missing key.
            lua_rawset(lua, -3);
        }
    }
}

void SetField(lua_State* lua, const char* name, const std::string& value) {
    // The table must be on top when this is called; the pushed value moves it to -2.
    lua_pushlstring(lua, value.data(), value.size());
    lua_setfield(lua, -2, name);
}

void SetField(lua_State* lua, const char* name, double value) {
    lua_pushnumber(lua, value);
    lua_setfield(lua, -2, name);
}

std::string CheckString(lua_State* lua, int position, const char* what) {
    // The type is compared exactly because lua_isstring would also accept a number.
    if (lua_type(lua, position) != LUA_TSTRING)
        throw LuaArgError(position, fmt::format("expects {}", what));
    std::size_t length = 0;
    const char* text = lua_tolstring(lua, position, &length);
    return {text, length};
}

std::string OptString(lua_State* lua, int position, const char* what) {
    // A missing argument and nil both give an empty text, which the caller cannot tell from an
    // empty text that was passed.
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
    // The field is pushed on top and read from there, so `table` is used just once and may be a
    // relative index.
    lua_getfield(lua, table, name);
    std::optional<std::string> value;
    if (lua_type(lua, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        value.emplace(text, length);
    } else if (!lua_isnil(lua, -1)) {
        // Popped before the throw, so the stack is level on this path too. `position` only names
        // the argument in the message.
        lua_pop(lua, 1);
        throw LuaArgError(position, fmt::format("expects {} to be string", name));
    }
    lua_pop(lua, 1);
    return value;
}

std::optional<int> FieldInteger(lua_State* lua, int table, const char* name, int position) {
    lua_getfield(lua, table, name);
    std::optional<int> value;
    // Text such as "5" is not converted but refused; a missing field gives an empty optional.
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        value = static_cast<int>(lua_tointeger(lua, -1));
    } else if (!lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        throw LuaArgError(position, fmt::format("expects {} to be number", name));
    }
    lua_pop(lua, 1);
    return value;
}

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
    // The whole format has to match. Only then is the single argument known to be a double, and
    // reading it takes it from the list.
    if (std::strcmp(format, "%.14g") == 0) {
        const std::string text = Pelagrin::Server::LuaNumberText(va_arg(arguments, double));
        written = std::snprintf(out, size, "%s", text.c_str());
    } else {
        written = std::vsnprintf(out, size, format, arguments);
    }
    va_end(arguments);
    return written;
}
