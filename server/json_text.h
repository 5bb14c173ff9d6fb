#pragma once

#include "runtime/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Pelagrin::Server {

/// How strictly JSON from outside is read. The grammar is always the strict one: no comments, no trailing commas,
/// control characters only escaped, and the text in UTF-8; what follows the value is `JsonRest`'s to say.
enum class JsonStrictness {
    /// A request: a lone surrogate's escape is refused too, as a cluster's request parser refuses it.
    Request,
    /// A value to store: nor may it hold `\u0000`, which a cluster's database cannot store in a JSON column.
    Storable,
    /// What the module decodes: the grammar only.
    Grammar,
};

/// What may follow the value.
enum class JsonRest {
    /// Nothing but white space.
    Refused,
    /// Anything, unread: a cluster's request decoder takes a body's first value and leaves the rest.
    Ignored,
};

/// Why `text` is not one JSON value read as strictly as `strictness` says, or nothing when it is. It reads without
/// recursion, so text of any depth is answered.
std::optional<std::string> JsonTextFault(std::string_view text, JsonStrictness strictness,
                                         JsonRest rest = JsonRest::Refused);

/// The JSON value of `text`, which must pass JsonTextFault; a JsonError says why not.
Json ParseStrictJson(std::string_view text, JsonStrictness strictness, JsonRest rest = JsonRest::Refused);

}
