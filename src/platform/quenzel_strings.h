#pragma once

#include "platform/system_language.h"
#include "runtime/object.h"

#include <optional>
#include <string>
#include <string_view>

namespace Pelagrin::Platform {

/// The translations.
class IQuenzelStrings : public virtual Object {
public:
    /// The text in the current language, or else in English; nothing for an unknown key.
    virtual std::optional<std::string> Find(std::string_view key) const = 0;
    /// The device's language, unless it was overridden.
    virtual SystemLanguage Language() const = 0;
    /// Unknown goes back to the device's language.
    virtual void OverrideLanguage(SystemLanguage language) = 0;
};

}
