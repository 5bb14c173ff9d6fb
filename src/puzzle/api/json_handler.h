#pragma once

#include "runtime/serialization.h"

#include <filesystem>

namespace Mahjong::API {

/// How the level tools read and write level documents and their parts: one document on one line of its own file.
/// Failures of the file system reach the caller.
struct JsonHandler {
    /// On one line.
    template <class T>
    static std::string Serialize(const T& config) {
        return ToJsonText(config);
    }
    /// Keys that the record lacks are passed over; text of another shape fails with the reader's error.
    template <class T>
    static T Deserialize(std::string_view json) {
        return FromJsonText<T>(json);
    }

    /// Writes the document and a line end, in place of any file there; a replaced file is named in the log.
    static void GenerateFile(const std::filesystem::path& path, std::string_view json);
    static bool FileExists(const std::filesystem::path& path);
    /// The path itself when it is free; else the name with "_duplicate" before its extension, added again for each
    /// name that is taken, five tries at most: the fifth is given even when it is taken too.
    static std::filesystem::path GetDuplicatePath(const std::filesystem::path& path);
    /// The first line of the file, which holds the whole document of a file that `GenerateFile` wrote.
    static std::string OpenFile(const std::filesystem::path& path);
};

}
