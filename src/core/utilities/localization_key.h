#pragma once

#include "core/services/localization.h"
#include "runtime/fields.h"

namespace Pelagrin::Core::Utilities {

/// A string key as authored content holds it.
struct LocalizationKey {
    std::string Key;

    /// An unknown key gives empty text.
    std::string Get(const Services::ILocalization& localization) const { return localization.Localize(Key); }

    FIELDS(Named("m_key", Key));
};

}
