#pragma once

#include "runtime/serialization.h"

/// JSON under a preference key. A value that can't be read is logged and counts as absent, so that one damaged key
/// never stops a start.
namespace Pelagrin::Game::Features::ProgressSystem::SavedValue {

/// Answers whether the key holds a value and `read` took it without throwing.
bool TryRead(const std::string& key, const std::function<void(const Json&)>& read);
void WriteJson(const std::string& key, const Json& json);

template <class T>
std::optional<T> Read(const std::string& key) {
    std::optional<T> value;
    TryRead(key, [&](const Json& json) { value = FromJson<T>(json); });
    return value;
}

template <class T>
void Write(const std::string& key, const T& value) {
    WriteJson(key, ToJson(value));
}

/// Puts a loaded value back under a record's own key, and reports it when that repairs a damaged one.
template <class T>
void Restore(const std::string& key, const T& value) {
    Read<T>(key);
    Write(key, value);
}
void RestoreInt(const std::string& key, int value);

/// A date on its own is stored as {"data": binary date}. Older versions wrote plain date text.
std::optional<DateTime> ReadDate(const std::string& key);
void WriteDate(const std::string& key, DateTime date);

}
