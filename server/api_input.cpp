/*
 * Turns the raw parts of an HTTP request into checked values and builds the context of a module
 * call. ParseBody comes first and yields an object; the member readers then look names up in it,
 * taking an absent member and a null one alike, while the query readers go through QueryValue. A
 * value of the wrong type is thrown as the ApiError that BadInput builds, so a caller needs no
 * type checks of its own. The range of a list's limit is left to Backend.
 */
#include "api_input.h"

#include "json_text.h"

#include <charconv>
#include <fmt/format.h>

namespace Pelagrin::Server::ApiInput {

ApiError BadInput(const std::string& message) {
    return ApiError(Code::InvalidArgument, message);
}

Json ParseBody(const std::string& body) {
    // These four characters are JSON's own whitespace, so a blank body counts as an empty one
    // instead of failing in the parser.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return Json::Object();
    Json json;
    try {
        // As a cluster's gateway does: the body's first value, whatever text follows it.
        json = ParseStrictJson(body, JsonStrictness::Request, JsonRest::Ignored);
    } catch (const JsonError& error) {
        throw BadInput(std::string("Unable to parse the request body: ") + error.what());
    }
    // A list or a bare number is valid JSON too; refusing it here lets the readers below look up
    // members without checking the type again.
    if (!json.IsObject())
        throw BadInput("The request body must be a JSON object.");
    return json;
}

std::optional<std::string> OptionalText(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    if (!member || member->IsNull())
        return std::nullopt;
    if (!member->IsString())
        throw BadInput(fmt::format("The field {} must be a string.", name));
    return member->AsString();
}

// Absent, null and empty all come out as an empty text; OptionalText keeps the first two apart
// from the last.
std::string Text(const Json& json, std::string_view name) {
    return OptionalText(json, name).value_or("");
}

std::optional<int> OptionalInteger(const Json& json, std::string_view name) {
    const Json* member = json.Find(name);
    if (!member || member->IsNull())
        return std::nullopt;
    std::int64_t value = 0;
    if (member->IsInteger()) {
        value = member->AsInt64();
    } else if (member->IsString()) {
        const std::string& text = member->AsString();
        // The parser stops at the first character it cannot use, so the end is checked as well:
        // "12" gives 12, while "12x" and "" are refused.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            throw BadInput(fmt::format("The field {} must be an integer.", name));
    } else {
        throw BadInput(fmt::format("The field {} must be an integer.", name));
    }
    // The value is held in 64 bits up to here, so 3000000000 is refused instead of being changed
    // by the cast.
    if (value < INT32_MIN || value > INT32_MAX)
        throw BadInput(fmt::format("The field {} is out of range.", name));
    return static_cast<int>(value);
}

// The result refers into `json`, or to the static empty list, so `json` must outlive its use.
const std::vector<Json>& List(const Json& json, std::string_view name) {
    static const std::vector<Json> none;
    const Json* member = json.Find(name);
    // A module's hook hands an empty list back as an empty table, which reads as an empty object.
    if (!member || member->IsNull() || (member->IsObject() && member->Members().empty()))
        return none;
    if (!member->IsArray())
        throw BadInput(fmt::format("The field {} must be a list.", name));
    for (const Json& item : member->Items())
        if (!item.IsObject())
            throw BadInput(fmt::format("Each entry of {} must be an object.", name));
    return member->Items();
}

Vars VarsOf(const Json& json) {
    Vars variables;
    const Json* member = json.Find("vars");
    if (!member || member->IsNull())
        return variables;
    if (!member->IsObject())
        throw BadInput("The field vars must be an object of texts.");
    for (const auto& [name, value] : member->Members()) {
        if (!value.IsString())
            throw BadInput("The field vars must be an object of texts.");
        variables[name] = value.AsString();
    }
    return variables;
}

std::optional<std::string> QueryValue(const HttpRequest& request, std::string_view snake, std::string_view camel) {
    for (std::string_view name : {snake, camel}) {
        // A name without a second spelling leaves `camel` empty.
        if (name.empty())
            continue;
        const auto found = request.Query.find(std::string(name));
        if (found != request.Query.end())
            return found->second;
    }
    return std::nullopt;
}

bool QueryBool(const HttpRequest& request, std::string_view name, bool fallback) {
    const std::optional<std::string> value = QueryValue(request, name);
    if (!value || value->empty())
        return fallback;
    if (*value == "true" || *value == "1")
        return true;
    if (*value == "false" || *value == "0")
        return false;
    throw BadInput(fmt::format("The parameter {} must be true or false.", name));
}

int QueryLimit(const HttpRequest& request, int fallback) {
    const std::optional<std::string> value = QueryValue(request, "limit");
    if (!value || value->empty())
        return fallback;
    // Checks the form alone: 500 passes here and is refused by Backend's list methods.
    int limit = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), limit);
    if (error != std::errc() || end != value->data() + value->size())
        throw BadInput("Invalid limit - limit must be between 1 and 100.");
    return limit;
}

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    // Skips the leading slash. "/a/" gives "a" and an empty segment, "/" one empty segment, and an
    // empty path none.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string segment;
        for (std::size_t i = start; i < end; ++i) {
            // Decoding follows the split, so "a%2Fb" stays one segment, "a/b". An escape that is
            // cut short or not hexadecimal, such as "%zz", is kept as it stands.
            if (path[i] == '%' && i + 2 < end) {
                int value = 0;
                const auto [next, error] = std::from_chars(path.data() + i + 1, path.data() + i + 3, value, 16);
                if (error == std::errc() && next == path.data() + i + 3) {
                    segment += static_cast<char>(value);
                    i += 2;
                    continue;
                }
            }
            segment += path[i];
        }
        segments.push_back(std::move(segment));
        start = end + 1;
    }
    return segments;
}

CallContext ContextOf(const Session* session, std::string mode) {
    CallContext context;
    context.Mode = std::move(mode);
    if (session) {
        context.UserId = session->Token.UserId;
        context.Username = session->Token.Username;
        context.Variables = session->Token.Variables;
        context.SessionExpires = session->Token.Expires;
        context.ClientAddress = session->ClientAddress;
        context.ClientPort = session->ClientPort;
    }
    return context;
}

}
