/*
 * Turns saved JSON text into fields of the player's model, and joins entries saved under separate
 * keys into one such text. The store passes what ComposeObject returns to MapValueTo, so both
 * forms of saving end in the same mapping.
 */
#include "game/features/progress_system/store/progress_mappers.h"

#include "core/logging/log.h"
#include "game/features/progress_system/player_progress_model.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/diagnostics.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

PlayerProgressModel& ProgressMapperService::MapValueTo(Core::Data::ProgressType progressType, const std::string& value,
                                                       PlayerProgressModel& target) const {
    try {
        // A type without a field is passed over without an error, and its text is not even parsed.
        if (const ProgressField* field = FindProgressField(progressType))
            field->Read(target, Json::Parse(value, Json::HugeNumbers::Nearest));
    } catch (const std::exception& error) {
        Log::Persistence::Error("[ProgressMapperService] Failed to map {0} to target.\nException: {1}\nStacktrace: {2}",
                                progressType, error, Diagnostics::StackTrace());
    }
    return target;
}

std::string CustomKeyOf(Core::Data::ProgressType type, const std::string& key) {
    // For a type whose name reads "T", the entry "s1" is kept under "T.s1".
    return ToString(type) + "." + key;
}

std::string TellAgainMapperDeserializer::ComposeObject(const std::vector<std::string>& keys) const {
    Vantrel::TellAgain::TellAgainData scenes;
    for (const std::string& key : keys) {
        // A key without a readable scene is left out, so one lost entry does not cost the rest.
        if (auto scene = SavedValue::Read<Vantrel::TellAgain::SceneSaveData>(CustomKeyOf(ProgressType(), key)))
            scenes.Set(key, std::move(*scene));
    }
    return ToJsonText(scenes);
}

void TellAgainMapperDeserializer::ClearSaves(const std::vector<std::string>& keys) {
    // Deletes the entries only; the list that names them is not touched here.
    for (const std::string& key : keys)
        Preferences::DeleteKey(CustomKeyOf(ProgressType(), key));
}

}
