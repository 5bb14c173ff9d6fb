#include "game/features/server/account_key_files.h"
#include "game/features/server/account.h"
#include "game/features/server/hex_bytes.h"

#include "core/logging/log.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "runtime/side_files.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Server {

namespace {

/// The hex of 32 bytes, with room for a line's end; anything longer is damage.
constexpr std::size_t MostFileBytes = 4096;

struct MemoryFiles {
    std::filesystem::path Folder;
    std::string DeviceId;
    std::string Key;
    AccountFiles::Trouble DeviceIdTrouble = AccountFiles::Trouble::None;
};

void WriteOwnerOnly(const std::filesystem::path& path, std::string_view text) {
    SideFiles::Write(path, text);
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
        if (text.empty() || SideFiles::Read(folder / name, MostFileBytes).Text == text)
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

/// A file of the folder, readable by its owner only, holding hex of the given length: read it, or make it. One that
/// holds anything else, or is no file, is never written over: it is set aside as damaged, and a new one is made.
std::string ReadOrMakeHexFile(const std::filesystem::path& folder, const char* name, std::size_t bytes,
                              AccountFiles::Trouble& trouble) {
    if (folder.empty())
        return ToHex(RandomBytes(bytes));
    const std::filesystem::path path = folder / name;
    const SideFiles::Found found = SideFiles::Read(path, MostFileBytes);
    if (found.Text) {
        const std::string text = Trim(*found.Text);
        const auto decoded = FromHex(text);
        if (decoded && decoded->size() == bytes)
            return text;
        try {
            const std::filesystem::path aside = Files::MoveAside(path, "damaged");
            Log::Server::Error("[AccountFiles] {0} holds no key; it was moved to {1}, and is made anew", name,
                               aside.string());
        } catch (const std::exception& error) {
            Log::Server::Error("[AccountFiles] {0} holds no key, and is made anew: {1}", name, error.what());
        }
    }
    if (found.Text || found.WasDamaged)
        trouble = AccountFiles::Trouble::MadeAnew;
    const std::string made = ToHex(RandomBytes(bytes));
    try {
        WriteOwnerOnly(path, made);
    } catch (const std::exception& error) {
        // As the save beside it: what can't be kept lasts the session.
        Log::Server::Warn("[AccountFiles] {0} can't be written, and is kept for this session only: {1}", name,
                          error.what());
        trouble = AccountFiles::Trouble::NotKept;
    }
    return made;
}

}

std::string SealingKey() {
    MemoryFiles& held = HeldForFolder();
    AccountFiles::Trouble ignored = AccountFiles::Trouble::None;
    if (held.Key.empty())
        held.Key = *FromHex(ReadOrMakeHexFile(held.Folder, AccountFiles::KEY_FILE, SealingKeyBytes, ignored));
    return held.Key;
}

std::string AccountFiles::DeviceId() {
    MemoryFiles& held = HeldForFolder();
    if (held.DeviceId.empty())
        held.DeviceId = ReadOrMakeHexFile(held.Folder, DEVICE_ID_FILE, 16, held.DeviceIdTrouble);
    return held.DeviceId;
}

AccountFiles::Trouble AccountFiles::DeviceIdTrouble() {
    return HeldForFolder().DeviceIdTrouble;
}

bool AccountFiles::HasDeviceId() {
    MemoryFiles& held = HeldForFolder();
    return !held.DeviceId.empty() || (!held.Folder.empty() && Files::StandsAt(held.Folder / DEVICE_ID_FILE));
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
