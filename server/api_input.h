#pragma once

#include "api.h"
#include "lua_runtime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reading a request of the HTTP API: its body, members, query and path. A malformed one is refused with code 3.
namespace Pelagrin::Server::ApiInput {

ApiError BadInput(const std::string& message);

/// The body as a JSON object; an empty body is an empty object.
Json ParseBody(const std::string& body);
/// A text member; nothing when it is absent or null.
std::optional<std::string> OptionalText(const Json& json, std::string_view name);
std::string Text(const Json& json, std::string_view name);
/// An integer, as a number or a text.
std::optional<int> OptionalInteger(const Json& json, std::string_view name);
/// A list of objects; an empty object stands for an empty list.
const std::vector<Json>& List(const Json& json, std::string_view name);
Vars VarsOf(const Json& json);

std::optional<std::string> QueryValue(const HttpRequest& request, std::string_view snake, std::string_view camel = {});
bool QueryBool(const HttpRequest& request, std::string_view name, bool fallback);
int QueryLimit(const HttpRequest& request, int fallback);
/// The path's segments, percent-decoded.
std::vector<std::string> Segments(const std::string& path);

/// What the module sees of a call; without a session, the server's own.
CallContext ContextOf(const Session* session, std::string mode);

}
