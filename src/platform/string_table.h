#pragma once

#include "platform/system_language.h"

#include <map>

namespace Pelagrin::Platform {

/// The texts of one language, merged from the strings.<code>.json that each feature keeps among its assets.
class StringTable {
public:
    /// Logs an error for each file that cannot be read, and for each key that two files give different texts.
    static StringTable Load(SystemLanguage language);

    /// Adds a flat JSON object of texts. Of two texts for a key, the first stays.
    void Merge(const std::string& file, std::string_view json);
    std::optional<std::string> Find(std::string_view key) const;

private:
    struct Entry {
        std::string Text;
        std::string File;
    };

    std::map<std::string, Entry, std::less<>> _entries;
};

}
