/*
 * Declares how text keys become strings and how the language is told, as a platform enum value.
 */
#pragma once

#include "platform/system_language.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Services {

class ILocalization : public virtual Object {
public:
    /// An unknown key gives empty text.
    virtual std::string Localize(std::string_view key) const = 0;
    virtual Platform::SystemLanguage GetLanguageEnum() const = 0;
};

}
