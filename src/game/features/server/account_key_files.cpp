#include "game/features/server/account_key_files.h"
#include "game/features/server/account.h"
#include "game/features/server/hex_bytes.h"

#include "core/logging/log.h"
#include "runtime/files.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Server {

namespace {

struct MemoryFiles {
    std::filesystem::path Folder;
    std::string DeviceId;
    std::string Key;
};

void WriteOwnerOnly(const std::filesystem::path& path, std::string_view text) {
    Files::WriteText(path, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void WriteAgainWithTheSave(const std::filesystem::path& folder);

MemoryFiles& Held() {
    static MemoryFiles held;
    [[maybe_unused]] static const bool isWrittenWithTheSave = [] {
        Preferences::WhenWrittenAgain(WriteAgainWithTheSave);
        return true;
    }();
    return held;
}

/// The identity belongs with the save: a save written again after its folder was deleted under the game keeps its
/// account, since the next start reads the same device and the same key. What the session has not read is gone.
void WriteAgainWithTheSave(const std::filesystem::path& folder) {
    const MemoryFiles& held = Held();
    if (held.Folder != folder)
        return;
    const std::pair<const char*, std::string> files[] = {
        {AccountFiles::DEVICE_ID_FILE, held.DeviceId},
        {AccountFiles::KEY_FILE, held.Key.empty() ? "" : ToHex(held.Key)},
    };
    for (const auto& [name, text] : files) {
        if (text.empty() || Files::TryReadText(folder / name) == text)
            continue;
        try {
            WriteOwnerOnly(folder / name, text);
            Log::Server::Info("[AccountFiles] {0} is written again with the save", name);
        } catch (const std::exception& error) {
            Log::Server::Warn("[AccountFiles] {0} can't be written again with the save: {1}", name, error.what());
        }
    }
}

/// What is held belongs to the save folder it was read from.
MemoryFiles& HeldForFolder() {
    MemoryFiles& held = Held();
    if (held.Folder != Preferences::Folder())
        held = {.Folder = Preferences::Folder()};
    return held;
}

/// A file of the folder, readable by its owner only, holding hex of the given length: read it, or make it.
std::string ReadOrMakeHexFile(const std::filesystem::path& folder, const char* name, std::size_t bytes) {
    if (folder.empty())
        return ToHex(RandomBytes(bytes));
    const std::filesystem::path path = folder / name;
    if (const auto text = Files::TryReadText(path)) {
        const auto decoded = FromHex(*text);
        if (decoded && decoded->size() == bytes)
            return *text;
        Log::Server::Warn("[AccountFiles] {0} was unreadable and is made anew", name);
    }
    const std::string made = ToHex(RandomBytes(bytes));
    try {
        WriteOwnerOnly(path, made);
    } catch (const std::exception& error) {
        // As the save beside it: what can't be kept lasts the session.
        Log::Server::Warn("[AccountFiles] {0} can't be written, and is kept for this session only: {1}", name,
                          error.what());
    }
    return made;
}

}

std::string SealingKey() {
    MemoryFiles& held = HeldForFolder();
    if (held.Key.empty())
        held.Key = *FromHex(ReadOrMakeHexFile(held.Folder, AccountFiles::KEY_FILE, SealingKeyBytes));
    return held.Key;
}

std::string AccountFiles::DeviceId() {
    MemoryFiles& held = HeldForFolder();
    if (held.DeviceId.empty())
        held.DeviceId = ReadOrMakeHexFile(held.Folder, DEVICE_ID_FILE, 16);
    return held.DeviceId;
}

bool AccountFiles::HasDeviceId() {
    MemoryFiles& held = HeldForFolder();
    return !held.DeviceId.empty() || (!held.Folder.empty() && std::filesystem::exists(held.Folder / DEVICE_ID_FILE));
}

void AccountFiles::ResetForTests() {
    Held() = {};
}

void SignInKeys::Set(std::string_view key, std::string_view value) {
    Preferences::SetString(key, AccountFiles::Seal(value));
}

std::string SignInKeys::Get(std::string_view key) {
    if (!Preferences::HasKey(key))
        return {};
    if (auto plain = AccountFiles::Open(Preferences::GetString(key)))
        return std::move(*plain);
    Log::Server::Warn("[SignInKeys] {0} could not be read and is ignored", key);
    return {};
}

}
