#pragma once

#include "runtime/serialization.h"

namespace Vantrel::TellAgain {

template <class T>
struct KeyValue {
    std::string Key;
    T Value{};

    bool operator==(const KeyValue&) const = default;
};

/// The saved state of one object of a story scene.
struct SaveData {
    std::optional<std::string> Target;
    std::vector<KeyValue<bool>> BoolValues;
    std::vector<KeyValue<int>> INTValues;
    std::vector<KeyValue<float>> FloatValues;
    std::vector<KeyValue<Vec4>> VectorValues;
    std::vector<KeyValue<std::string>> StringValues;

    /// Appends, so a key that is set twice reads back its first value.
    template <class T>
    void Set(std::string key, T value) {
        ValuesOf<T>(*this).push_back({std::move(key), std::move(value)});
    }

    /// Answers whether the key was there.
    template <class T>
    bool Get(std::string_view key, T& value, std::type_identity_t<T> defaultValue = {}) const {
        for (const KeyValue<T>& pair : ValuesOf<T>(*this)) {
            if (pair.Key == key) {
                value = pair.Value;
                return true;
            }
        }
        value = std::move(defaultValue);
        return false;
    }

    bool operator==(const SaveData&) const = default;

private:
    template <class T, class Self>
    static auto& ValuesOf(Self& self) {
        if constexpr (std::same_as<T, bool>)
            return self.BoolValues;
        else if constexpr (std::same_as<T, int>)
            return self.INTValues;
        else if constexpr (std::same_as<T, float>)
            return self.FloatValues;
        else if constexpr (std::same_as<T, Vec4>)
            return self.VectorValues;
        else
            return self.StringValues;
    }
};

/// One scene, by target key.
using SceneSaveData = OrderedMap<std::string, SaveData>;
/// All scenes of a story, by save id.
using TellAgainData = OrderedMap<std::string, SceneSaveData>;

}

namespace Pelagrin {

/// Reads strictly: names match exactly, and all five lists, every "Value" and all four axes must be there.
/// Writing a number that is not finite throws, as it could not be read back.
DECLARE_JSON_CONVERTER(Vantrel::TellAgain::SaveData);

}
