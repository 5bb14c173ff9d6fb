/*
 * Reads and writes preference values as JSON text, turning a read that fails into a logged miss
 * instead of an exception.
 */
#include "game/features/progress_system/store/saved_value.h"

#include "core/logging/log.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem::SavedValue {

bool TryRead(const std::string& key, const std::function<void(const Json&)>& read) {
    const std::string text = Preferences::GetString(key);
    if (text.empty())
        return false;
    try {
        read(Json::Parse(text, Json::HugeNumbers::Nearest));
        return true;
    } catch (const std::exception& error) {
        Log::Persistence::Error("The saved value \"{0}\" can't be read and is ignored: {1}", key, error);
        return false;
    }
}

void WriteJson(const std::string& key, const Json& json) {
    Preferences::SetString(key, json.Dump());
}

void RestoreInt(const std::string& key, int value) {
    // The fallback ~value can never equal value, so a missing key is written too: for 0 the
    // fallback is -1.
    if (Preferences::GetInt(key, ~value) != value)
        Preferences::SetInt(key, value);
}

std::optional<DateTime> ReadDate(const std::string& key) {
    std::optional<DateTime> date = DateTime::TryParse(Preferences::GetString(key));
    // Text that is no plain date is tried as JSON; should that fail too, the date stays empty.
    if (!date)
        TryRead(key, [&](const Json& json) { date = DateTime::FromBinary(json.At("data").AsInt64()); });
    return date;
}

void WriteDate(const std::string& key, DateTime date) {
    WriteJson(key, Json::Object({{"data", date.ToBinary()}}));
}

}
