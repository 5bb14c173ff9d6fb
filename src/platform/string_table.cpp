/*
 * Merges the asset files of one language into a single map, which lookups then read. Files merge
 * in the order the asset list gives them, and that order settles which text a repeated key keeps.
 */
#include "platform/string_table.h"

#include "engine/assets/assets.h"
#include "runtime/diagnostics.h"
#include "runtime/format.h"
#include "runtime/json.h"

namespace Pelagrin::Platform {

StringTable StringTable::Load(SystemLanguage language) {
    StringTable table;
    for (const std::string& file : Assets::List(Format("strings.{0}.json", LanguageCode(language))))
        table.Merge(file, Assets::ReadText(file));
    return table;
}

void StringTable::Merge(const std::string& file, std::string_view json) {
    try {
        const Json texts = Json::Parse(json);
        for (const auto& [key, text] : texts.Members()) {
            // An existing entry is left alone, so `entry` holds the first file's text. The same
            // text given twice passes silently.
            const Entry& entry = _entries.try_emplace(key, Entry{text.AsString(), file}).first->second;
            if (entry.Text != text.AsString())
                Diagnostics::Error(
                    Format("{0}:{1}: \"{2}\" has another text in {3}", file, text.Line(), key, entry.File));
        }
    } catch (const JsonError& error) {
        // Parsing ends before the loop starts, so a file with broken syntax adds no key.
        Diagnostics::Error(Format("{0}: {1}", file, error));
    }
}

std::optional<std::string> StringTable::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? std::nullopt : std::optional(found->second.Text);
}

}
