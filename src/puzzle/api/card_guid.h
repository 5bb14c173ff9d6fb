#pragma once

#include "puzzle/api/level_types.h"
#include "runtime/serialization.h"

namespace Mahjong::API {

/// A tile's identity within its level, by which the blockers' options name it.
struct CardGUID {
    std::string Value;
    FIELDS(Value);

    static CardGUID Empty() { return {}; }
    static CardGUID CreateRandom();

    bool IsEmpty() const { return Value.empty(); }
    bool Same(const CardGUID& other) const { return Value == other.Value; }
    bool Same(std::string_view text) const { return Value == text; }
    auto operator<=>(const CardGUID&) const = default;
};

}
