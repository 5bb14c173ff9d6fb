/*
 * Keeps each document on the first line of its file: GenerateFile writes the text and a line end,
 * and OpenFile reads back up to that line end.
 */
#include "puzzle/api/json_handler.h"

#include "runtime/diagnostics.h"
#include "runtime/files.h"

namespace Mahjong::API {

namespace {

constexpr int DuplicateTries = 5;

}

void JsonHandler::GenerateFile(const std::filesystem::path& path, std::string_view json) {
    if (FileExists(path)) {
        std::filesystem::remove(path);
        Diagnostics::Info(path.filename().string());
    }
    Files::WriteText(path, std::string(json) + "\n");
}

bool JsonHandler::FileExists(const std::filesystem::path& path) {
    return std::filesystem::is_regular_file(path);
}

std::filesystem::path JsonHandler::GetDuplicatePath(const std::filesystem::path& path) {
    std::filesystem::path tried = path;
    // Each turn extends the last name tried: with level.json and level_duplicate.json taken, the
    // result is level_duplicate_duplicate.json.
    for (int attempt = 0; attempt < DuplicateTries && FileExists(tried); ++attempt)
        tried.replace_filename(tried.stem().string() + "_duplicate" + tried.extension().string());
    return tried;
}

std::string JsonHandler::OpenFile(const std::filesystem::path& path) {
    const std::string text = Files::ReadText(path);
    // Without a line end, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

}
