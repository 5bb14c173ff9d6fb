#pragma once

#include "runtime/preferences.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Data {

/// One small value, outside the player's progress, stored as JSON text under a preference key.
struct DataUtility {
    /// Throws `JsonError` when the stored text is not a T.
    template <class T>
    static T Get(std::string_view key, T defaultValue = {}) {
        return Exist(key) ? FromJsonText<T>(Preferences::GetString(key)) : defaultValue;
    }

    template <class T>
    static void Save(const T& value, std::string_view key) {
        Preferences::SetString(key, ToJsonText(value));
    }
    static void Save(const char* text, std::string_view key) { Save(std::string(text), key); }

    static bool Exist(std::string_view key) { return Preferences::HasKey(key); }
};

}
