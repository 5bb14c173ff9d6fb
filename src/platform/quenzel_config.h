#pragma once

#include "runtime/object.h"

#include <optional>
#include <string>
#include <string_view>

namespace Pelagrin::Platform {

/// The remote configuration: one JSON document for each key, such as "ftue_config".
class IQuenzelConfig : public virtual Object {
public:
    /// The text as it was delivered, which may be malformed; nothing for a key that was not delivered.
    virtual std::optional<std::string> GetDocument(std::string_view key) const = 0;
    /// The document that came with the game, assets/remote/<key>.json: the fallback for an unusable one.
    virtual std::optional<std::string> GetShippedDocument(std::string_view key) const = 0;
    /// Not zero when the debug tools are switched on.
    virtual int Debugger() const = 0;
};

}
