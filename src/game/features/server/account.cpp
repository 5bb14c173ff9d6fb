/*
 * Signs the player in to the Nakama server and makes the game's calls under the session that
 * results. MakeServerClient has to run first: the client and the session are shared through
 * ConnectionModel, and without either of them the service calls return an empty answer instead of
 * throwing. At a start PerformInstantLogin restores the kept tokens, then tries the social methods
 * and the device; ForceLoginService and Logout change the method later. The device id and the
 * encryption key live in files beside the save, and the tokens lie in the preferences, encrypted
 * with that key.
 */
#include "game/features/server/account.h"
#include "game/features/server/apple_login.h"
#include "game/features/server/cheat_login.h"
#include "game/features/server/server_analytics.h"
#include "game/features/server/social_login.h"

#include "core/logging/log.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/features/player/player_services.h"
#include "platform/device.h"
#include "platform/nakama/server_error.h"
#include "platform/network.h"
#include "platform/platform_installer.h"
#include "runtime/files.h"
#include "runtime/preferences.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;
using Core::Utilities::VersionComparerUtility;
using Core::Utilities::VersionEquality;

namespace {

// AES-256 takes a 32-byte key, and GCM a 12-byte nonce by default and a full tag of 16 bytes. Open
// cuts a sealed value up by the last two, so changing either makes the values already stored
// unreadable.
constexpr std::size_t KeyBytes = 32;
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;
// Names the layout of a sealed value. Open refuses text that does not start with it, so plain text
// left under a sign-in key reads as nothing.
constexpr std::string_view SealPrefix = "sealed1:";

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes answers 1 only on success. Going on after a failure could hand out the zeros the
    // string was filled with as a key or a nonce.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("The system gave no random bytes");
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        // The cast matters where char is signed: 0xE7 would be negative there and index before the
        // digits. As unsigned it gives 14 and 7, so "e7".
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// Takes only what ToHex writes: an even number of lower-case digits. "2f" gives 2 << 4 | 15 = 47,
// while "2F" and "2f0" are refused. Empty text gives an empty string and not a failure, so callers
// check the length.
std::optional<std::string> FromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return {};
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// DeviceId is kept as hex text, just as it stands in its file, but Key as the raw bytes the cipher
// needs. An empty string means not loaded yet.
struct MemoryFiles {
    std::filesystem::path Folder;
    std::string DeviceId;
    std::string Key;
};
MemoryFiles& Held() {
    static MemoryFiles held;
    return held;
}

/// What is held belongs to the save folder it was read from.
MemoryFiles& HeldForFolder() {
    MemoryFiles& held = Held();
    // When the save folder changes, the id and the key go together, and the next use reads or
    // makes those of the new folder.
    if (held.Folder != Preferences::Folder())
        held = {.Folder = Preferences::Folder()};
    return held;
}

/// A file of the folder, readable by its owner only, holding hex of the given length: read it, or make it.
std::string ReadOrMakeHexFile(const std::filesystem::path& folder, const char* name, std::size_t bytes) {
    // With no folder there is nowhere to keep it, so the value lasts only as long as it is held in
    // memory.
    if (folder.empty())
        return ToHex(RandomBytes(bytes));
    const std::filesystem::path path = folder / name;
    if (const auto text = Files::TryReadText(path)) {
        const auto decoded = FromHex(*text);
        // For 16 bytes the file must hold exactly 32 hex digits. Anything else is replaced, and a
        // replaced key means that what was sealed with the old one can no longer be opened.
        if (decoded && decoded->size() == bytes)
            return *text;
        Log::Server::Warn("[AccountFiles] {0} was unreadable and is made anew", name);
    }
    const std::string made = ToHex(RandomBytes(bytes));
    try {
        Files::WriteText(path, made);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } catch (const std::exception& error) {
        // As the save beside it: what can't be kept lasts the session.
        Log::Server::Warn("[AccountFiles] {0} can't be written, and is kept for this session only: {1}", name,
                          error.what());
    }
    return made;
}

// Loads the key on first use and holds it. FromHex can't come back empty here, because
// ReadOrMakeHexFile returns either text that FromHex has just accepted or text made by ToHex.
std::string Key() {
    MemoryFiles& held = HeldForFolder();
    if (held.Key.empty())
        held.Key = *FromHex(ReadOrMakeHexFile(held.Folder, AccountFiles::KEY_FILE, KeyBytes));
    return held.Key;
}

std::string GameVersion() {
    return Platform::Get<Platform::IDevice>()->App().Version;
}

// Texts of different length are unequal. A device id that differs only in the case of its hex
// digits counts as the same.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}

// Tells silence from a refusal: a failed connection or the status Unavailable counts as out of
// reach, and other server errors count as an answer. The device sign-in relies on this to choose
// between ServerUnreachableException and a null session.
bool IsServerUnreachable(const std::exception& error) {
    if (dynamic_cast<const ConnectionError*>(&error))
        return true;
    const auto* answered = dynamic_cast<const ServerError*>(&error);
    return answered && answered->Is(StatusCode::Unavailable);
}

// The client's logger.

void NakamaDebugLogger::DebugFormat(std::string_view text) {
    // Passed as an argument and not as the format, so that braces in the client's text are not
    // taken for placeholders.
    Log::Server::Debug("{0}", text);
}
void NakamaDebugLogger::InfoFormat(std::string_view text) {
    Log::Server::Info("{0}", text);
}
void NakamaDebugLogger::WarnFormat(std::string_view text) {
    Log::Server::Warn("{0}", text);
}
// A server out of reach is no fault of the game's; the callers log what it means for them.
void NakamaDebugLogger::ErrorFormat(std::string_view text) {
    Log::Server::Warn("{0}", text);
}

// The files beside the save.

std::string AccountFiles::DeviceId() {
    // The first call for a folder makes 16 random bytes, stored as 32 hex digits. Later calls must
    // give the same id, since the server finds the device's account by it.
    MemoryFiles& held = HeldForFolder();
    if (held.DeviceId.empty())
        held.DeviceId = ReadOrMakeHexFile(held.Folder, DEVICE_ID_FILE, 16);
    return held.DeviceId;
}

bool AccountFiles::HasDeviceId() {
    // Only looks, and never makes an id as DeviceId does. The one in memory counts too, as it may
    // be there without a file when the folder is empty or could not be written.
    MemoryFiles& held = HeldForFolder();
    return !held.DeviceId.empty() || (!held.Folder.empty() && std::filesystem::exists(held.Folder / DEVICE_ID_FILE));
}

std::string AccountFiles::Seal(std::string_view plain) {
    const std::string key = Key();
    // A fresh nonce for each value: using one twice under the same key breaks both the secrecy and
    // the tamper check of GCM.
    const std::string nonce = RandomBytes(NonceBytes);
    // GCM leaves the length unchanged, so the cipher text needs just as many bytes as the plain
    // text.
    std::string cipher(plain.size(), '\0');
    std::string tag(TagBytes, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    // The chain stops at the first step that fails, a null context included. The cipher is chosen
    // before the key and nonce are set, and the tag exists only once EncryptFinal has run.
    const bool sealed =
        context && EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_EncryptInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context, nullptr, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, TagBytes, tag.data()) == 1;
    // Freed before the throw below, so that a failure does not leak it; freeing null does nothing.
    EVP_CIPHER_CTX_free(context);
    if (!sealed)
        throw std::runtime_error("A sign-in key could not be sealed");
    // Five plain bytes give 12 + 5 + 16 = 33 bytes, thus 66 hex digits, and 74 characters with the
    // prefix. Open depends on this order of nonce, cipher text and tag.
    return std::string(SealPrefix) + ToHex(nonce + cipher + tag);
}

std::optional<std::string> AccountFiles::Open(std::string_view sealed) {
    if (!sealed.starts_with(SealPrefix))
        return {};
    const auto bytes = FromHex(sealed.substr(SealPrefix.size()));
    // The shortest sealed value is 28 bytes, that of an empty text. Checking this first keeps the
    // subtraction below from wrapping around.
    if (!bytes || bytes->size() < NonceBytes + TagBytes)
        return {};
    const std::string key = Key();
    const std::string nonce = bytes->substr(0, NonceBytes);
    const std::string cipher = bytes->substr(NonceBytes, bytes->size() - NonceBytes - TagBytes);
    std::string tag = bytes->substr(bytes->size() - TagBytes);
    std::string plain(cipher.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    // The tag must be set before DecryptFinal, which is the step that checks it. DecryptUpdate has
    // filled plain by then, but unverified, so it may only be returned when the whole chain has
    // succeeded.
    const bool opened =
        context && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_DecryptInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, TagBytes, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context, nullptr, &length) == 1;
    EVP_CIPHER_CTX_free(context);
    // Reached with another key as well as with altered text; the two can't be told apart.
    if (!opened)
        return {};
    return plain;
}

// Forgets only what is in memory. The files stay, so the next use reads them again as a new start
// would.
void AccountFiles::ResetForTests() {
    Held() = {};
}

// Throws when the value can't be sealed, and then leaves the stored one as it was.
void SignInKeys::Set(std::string_view key, std::string_view value) {
    Preferences::SetString(key, AccountFiles::Seal(value));
}

// A missing key and a value that won't open both give an empty string, which PerformInstantLogin
// takes as having no session to restore.
std::string SignInKeys::Get(std::string_view key) {
    if (!Preferences::HasKey(key))
        return {};
    if (auto plain = AccountFiles::Open(Preferences::GetString(key)))
        return std::move(*plain);
    Log::Server::Warn("[SignInKeys] {0} could not be read and is ignored", key);
    return {};
}

// The client.

void MakeServerClient() {
    if (ConnectionModel::Client)
        return;
    try {
        // A throw from here or from the check leaves Client null, which the calls below test for
        // before using it.
        const Ref<ServerSettings> settings = ServerSettings::Load();
        settings->Check();
        ConnectionModel::Client = Make<Client>(*settings, Make<NakamaDebugLogger>());
        ConnectionModel::Client->GlobalRetryConfiguration = {.BaseDelayMilliseconds = 10, .MaxRetries = 1};
    } catch (const std::exception& error) {
        // The settings are the one place of the address and the key: without them the game plays offline.
        Log::Server::Error("[NakamaLoginService] Failed to connect using config credentials. {0}", error.what());
    }
}

// Asks the server by refreshing the session, so a call can renew the tokens, and it raises the
// connected or disconnected event on the way. Without a session or a client it answers false at
// once.
Task<bool> ConnectionModel::IsLoggedIn() {
    // Held in a local, so that a sign-in or sign-out during the wait can't swap the session under
    // this call.
    const auto session = Session;
    if (!session || !Client) {
        OnSessionDisconnected.Invoke();
        co_return false;
    }
    try {
        co_await Client->SessionRefresh(session);
    } catch (const ServerError& error) {
        // A refused token is the ordinary end of a session and is not logged; other server errors
        // are.
        if (!error.Is(StatusCode::Unauthenticated))
            Log::Server::Info("[Authentication][ConnectionModel] Error: {0}", error.what());
        OnSessionDisconnected.Invoke();
        co_return false;
    } catch (const std::exception& error) {
        Log::Server::Info("[Authentication][ConnectionModel] Error: {0}", error.what());
        OnSessionDisconnected.Invoke();
        co_return false;
    }
    OnSessionConnected.Invoke();
    Preferences::SetString(CONNECTION_MODEL_USER_ID_KEY, UserId());
    OnSessionConnected.Invoke();
    // The refresh renewed the tokens: the kept ones follow.
    if (Session == session && Preferences::HasKey(NakamaLoginService::AUTH_TOKEN_KEY)) {
        // Not reached when another session took over during the refresh, as its tokens must not be
        // overwritten by these, nor when no tokens are kept, for instance after a logout.
        SignInKeys::Set(NakamaLoginService::AUTH_TOKEN_KEY, session->AuthToken());
        SignInKeys::Set(NakamaLoginService::REFRESH_TOKEN_KEY, session->RefreshToken());
    }
    co_return true;
}

// The facade.

bool NakamaService::IsReachable() {
    // Asks the device about its network, not the server: a call can still fail when this is true.
    return Platform::Get<Platform::IReachability>()->Reachability() != Platform::NetworkReachability::NotReachable;
}

// No value means that the device has no network; an empty string stands for a missing session or
// client, or a failed call.
Task<std::optional<std::string>> NakamaService::CallRpc(std::string id, std::string payload) {
    if (!IsReachable())
        co_return std::nullopt;
    const Ref<Session> session = ConnectionModel::Session;
    if (!session || !ConnectionModel::Client)
        co_return std::string();
    try {
        co_return (co_await ConnectionModel::Client->Rpc(session, id, std::move(payload))).Payload;
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The call {0} failed: {1}", id, error.what());
        co_return std::string();
    }
}

// The location is the field in which NakamaDeviceLoginService::Finish stores the game version and
// later compares it, so what is written here can decide which versions may sign in to the account.
Task<> NakamaService::UpdateProfile(std::string location, std::optional<std::string> newNickname) {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client)
        co_return;
    try {
        co_await ConnectionModel::Client->UpdateAccount(
            session, {.DisplayName = std::move(newNickname), .Location = std::move(location)});
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The profile was not updated: {0}", error.what());
    }
}

// Gives the version of the stored object, or nothing when the write can't be confirmed. One object
// is sent, so the first acknowledgement is its own.
Task<std::optional<std::string>> NakamaService::UploadStorageObject(WriteStorageObject object) {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client)
        co_return std::nullopt;
    try {
        const auto acks = co_await ConnectionModel::Client->WriteStorageObjects(session, {std::move(object)});
        if (acks.empty() || acks.front().Version.empty()) {
            Log::Server::Warn("[NakamaCommunicationService] The server acknowledged the write without a version");
            co_return std::nullopt;
        }
        co_return acks.front().Version;
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The write failed: {0}", error.what());
        co_return std::nullopt;
    }
}

// Gives nothing for an object that doesn't exist as well as for a failed read; only a read that
// throws is logged.
Task<std::optional<StorageObjectModel>> NakamaService::LoadStorageObject(StorageObjectId id) {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client)
        co_return std::nullopt;
    try {
        const auto objects = co_await ConnectionModel::Client->ReadStorageObjects(session, {std::move(id)});
        if (objects.empty())
            co_return std::nullopt;
        co_return StorageObjectModel{.ObjectJson = objects.front().Value, .Version = objects.front().Version};
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The read failed: {0}", error.what());
        co_return std::nullopt;
    }
}

Task<> NakamaService::DeleteProgress(StorageObjectId id) {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client)
        co_return;
    try {
        // Only the collection and the key are passed on, so nothing else in the id narrows the
        // delete.
        co_await ConnectionModel::Client->DeleteStorageObjects(session, {{.Collection = id.Collection, .Key = id.Key}});
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The delete failed: {0}", error.what());
    }
}

Task<std::vector<Notification>> NakamaService::ListNotifications() {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client)
        co_return {};
    try {
        // Awaited here and not just handed on, so that a failure while pruning is caught below and
        // gives an empty list.
        co_return co_await PruneNotifications(session);
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The notifications were not listed: {0}", error.what());
        co_return {};
    }
}

// Past 20 notifications the oldest go, ten a pass; compensations and deletion notices stay until they are handled.
Task<std::vector<Notification>> NakamaService::PruneNotifications(Ref<Session> session) {
    constexpr size_t MostKept = 20;
    constexpr size_t PerPass = 10;
    std::vector<Notification> listed =
        (co_await ConnectionModel::Client->ListNotifications(session, 100)).Notifications;
    // With 35 that may all go, two passes leave 25 and then 15, so a run can end below the limit.
    // With 24 of which 22 must stay, the first pass deletes 2 and the second finds none to delete
    // and stops.
    while (listed.size() > MostKept) {
        std::vector<std::string> ids;
        for (const Notification& notification : listed) {
            if (notification.Code == 1 || notification.Code == 2)
                continue;
            // Taken from the front: that the oldest go first rests on the server listing them in
            // that order.
            ids.push_back(notification.Id);
            if (ids.size() == PerPass)
                break;
        }
        if (ids.empty())
            break;
        co_await ConnectionModel::Client->DeleteNotifications(session, ids);
        const size_t before = listed.size();
        listed = (co_await ConnectionModel::Client->ListNotifications(session, 100)).Notifications;
        // If the list has not shrunk, another pass may do no better, and going on could loop
        // forever.
        if (listed.size() >= before)
            break;
    }
    co_return listed;
}

Task<> NakamaService::DeleteNotifications(std::vector<std::string> ids) {
    const Ref<Session> session = ConnectionModel::Session;
    if (!IsReachable() || !session || !ConnectionModel::Client || ids.empty())
        co_return;
    try {
        co_await ConnectionModel::Client->DeleteNotifications(session, std::move(ids));
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaCommunicationService] The notifications were not deleted: {0}", error.what());
    }
}

// The sign-in.

Variables ServerMetaDataModel::Data() const {
    const auto device = Platform::Get<Platform::IDevice>();
    const Platform::DeviceInfo info = device->Info();
    // Sent along when the device authenticates; Finish also takes SystemLanguage from here. The
    // language provider may be missing, and then the device's own language is used.
    return {{"DeviceOS", info.OperatingSystem},
            {"DeviceModel", info.Model},
            {"GameVersion", device->App().Version},
            {"SystemLanguage",
             _languageProvider ? _languageProvider->GetCurrentSystemLanguage() : ToString(device->Language())}};
}

// Reads the flag that TryLogin sets after a full success. The server isn't asked, so the session
// may have ended since.
bool NakamaDeviceLoginService::IsLoggedIn() const {
    return Preferences::GetInt(IS_LOGGED_IN_KEY) == 1;
}

// Null means no client, or a refusal. A server out of reach, an account owned by another device
// and a game that is too old come as exceptions of their own, so that callers can answer each
// differently.
Task<Ref<Session>> NakamaDeviceLoginService::TryLogin(bool createAccountIfDoesntExist) {
    const std::string deviceId = AccountFiles::DeviceId();
    if (!ConnectionModel::Client)
        co_return nullptr;
    const Ref<Client> client = ConnectionModel::Client;
    std::optional<std::string> unreachable;
    try {
        if (!co_await ConnectionModel::IsLoggedIn()) {
            ConnectionModel::Session =
                co_await client->AuthenticateDevice(deviceId, {}, createAccountIfDoesntExist, _metaData->Data());
        } else {
            const Account account = co_await client->GetAccount(ConnectionModel::Session);
            // The account of a live session falls into three cases: without a device it is linked
            // to this one, with this device it signs in afresh, and with another it is refused.
            // The error thrown for that is caught below and becomes AccountAlreadyInUseException.
            if (account.Devices.empty() || account.Devices.front().Id.empty())
                co_await client->LinkDevice(ConnectionModel::Session, deviceId);
            else if (EqualIgnoringCase(account.Devices.front().Id, deviceId))
                ConnectionModel::Session =
                    co_await client->AuthenticateDevice(deviceId, {}, createAccountIfDoesntExist, _metaData->Data());
            else
                throw ServerError(static_cast<int>(StatusCode::AlreadyExists), 409, "Another device owns the account");
        }
    } catch (const std::exception& error) {
        const auto* answered = dynamic_cast<const ServerError*>(&error);
        // Tested before the answered case, because Unavailable arrives as a ServerError too and
        // would otherwise be taken for a refusal.
        if (IsServerUnreachable(error)) {
            unreachable = error.what();
        } else if (answered) {
            Log::Server::Info("[NakamaDeviceLoginService] {0}", error.what());
            if (answered->Is(StatusCode::AlreadyExists))
                throw AccountAlreadyInUseException(error.what());
            co_return nullptr;
        } else {
            Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
            co_return nullptr;
        }
    }
    // No answer is no refusal: the caller hears that the server was out of reach.
    if (unreachable) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", *unreachable);
        throw ServerUnreachableException(*unreachable);
    }
    if (!ConnectionModel::Session)
        co_return nullptr;
    // Finish throws when the game is too old, so it has to come before the flag: a refused sign-in
    // must not set it.
    co_await Finish();
    Preferences::SetInt(IS_LOGGED_IN_KEY, 1);
    ConnectionModel::OnSessionConnected.Invoke();
    co_return ConnectionModel::Session;
}

// Checks the account's version and then stamps it with this game's. Failing to read or update the
// account is only logged and lets the sign-in stand; it is the version check that stops it.
Task<> NakamaDeviceLoginService::Finish() {
    const Ref<Client> client = ConnectionModel::Client;
    const Ref<Session> session = ConnectionModel::Session;
    std::optional<Account> account;
    try {
        account = co_await client->GetAccount(session);
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
    }
    const std::string location = account && account->User ? account->User->Location : std::string();
    // The location holds the version stamped last: an account at 1.5.0 refuses a game at 1.4.0,
    // while the same or a newer version goes on and renews the stamp.
    if (VersionComparerUtility::Compare(location, GameVersion()) == VersionEquality::Greater) {
        // Cleared before the throw, so that later calls don't go out under a session the check has
        // refused.
        ConnectionModel::Session = nullptr;
        throw VersionTooOldException();
    }
    try {
        co_await client->UpdateAccount(session, {.Username = session->Username(),
                                                 .LangTag = _metaData->Data()["SystemLanguage"],
                                                 .Location = GameVersion()});
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaDeviceLoginService] {0}", error.what());
    }
}

// Null is ignored, which lets InstantLoginWithDevice pass on the result of a sign-in unchecked.
// The session and the tokens are set before the event, so listeners find both in place.
void NakamaLoginService::SetSession(Ref<Session> session) {
    if (!session)
        return;
    ConnectionModel::Session = session;
    SignInKeys::Set(AUTH_TOKEN_KEY, session->AuthToken());
    SignInKeys::Set(REFRESH_TOKEN_KEY, session->RefreshToken());
    ConnectionModel::OnSessionConnected.Invoke();
}

// Lists preference keys only: the device id and the encryption key are files and not among them. A
// sign-in preference added later needs its key here as well.
std::vector<std::string> NakamaLoginService::SaveKeys() {
    return {AUTH_TOKEN_KEY,
            REFRESH_TOKEN_KEY,
            NakamaDeviceLoginService::IS_LOGGED_IN_KEY,
            NakamaGoogleLoginService::GOOGLE_ID_KEY,
            NakamaGoogleLoginService::ID_TOKEN_KEY,
            NakamaGoogleLoginService::LOGGED_IN_KEY,
            NakamaAppleLoginService::SIGN_IN_KEY,
            NakamaAppleLoginService::APPLE_USER_ID_KEY,
            NakamaAppleLoginService::APPLE_IDENTITY_TOKEN_KEY,
            CheatGoogleLoginService::IS_LOGGED_IN_KEY,
            AuthDataBackUp::BACKUP_KEY,
            NakamaAnalyticsService::LOGIN_ON_NEW_DEVICE_SENT_DATA,
            NakamaAnalyticsService::SOCIAL_LOGIN_SENT_DATA,
            NakamaAnalyticsService::SOCIAL_LOGOUT_SENT_DATA};
}

// The answer is that of the last refresh, whatever the methods before it reported. A game that is
// too old ends it with VersionTooOldException instead.
Task<bool> NakamaLoginService::PerformInstantLogin() {
    const std::string authToken = SignInKeys::Get(AUTH_TOKEN_KEY);
    if (!authToken.empty() && !ConnectionModel::Session) {
        try {
            SetSession(Session::Restore(authToken, SignInKeys::Get(REFRESH_TOKEN_KEY)));
            Log::Server::Info("[NakamaLoginService] Successfully restored session: {0}",
                              ConnectionModel::Session->Describe());
        } catch (const std::exception& error) {
            Log::Server::Warn("[NakamaLoginService] The kept session was unreadable: {0}", error.what());
        }
    }
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items()) {
        if (service->IsLoggedIn())
            co_await InstantLoginUsingService(service);
        else
            Log::Server::Info("[NakamaLoginService] {0} is not logged in...", ToString(service->Name()));
    }
    co_await InstantLoginWithDevice();
    co_return co_await ConnectionModel::IsLoggedIn();
}

// Failures are logged and end only this attempt, so that the next method still gets its turn; only
// VersionTooOldException goes on to the caller. The false given to the service asks it not to
// create an account at a start.
Task<> NakamaLoginService::InstantLoginUsingService(Ref<IServerSocialLoginService> service) {
    const std::string name = ToString(service->Name());
    Log::Server::Info("[NakamaLoginService] Attempting to login using {0} login service...", name);
    Ref<Session> session;
    try {
        session = co_await service->TrySilentLogin(false);
    } catch (const VersionTooOldException&) {
        throw;
    } catch (const ServerUnreachableException& error) {
        Log::Server::Warn("[NakamaLoginService] {0} could not reach the server: {1}", name, error.what());
        co_return;
    } catch (const std::exception& error) {
        Log::Server::Error("[NakamaLoginService] {0}", error.what());
        co_return;
    }
    if (!session) {
        Log::Server::Info("[NakamaLoginService] Failed to authenticated to {0} login service", name);
        co_return;
    }
    SetSession(session);
    Log::Server::Info("[NakamaLoginService] Successfully authenticated to {0} login service", name);
    AddLoggedInService(service->Name());
}

Task<> NakamaLoginService::InstantLoginWithDevice() {
    // A save that was wiped has lost the flag, but the identifier beside it still finds the account.
    const bool signedInBefore =
        !Preferences::HasKey(NakamaDeviceLoginService::IS_LOGGED_IN_KEY) && AccountFiles::HasDeviceId();
    // A flag of 1 leads to a sign-in, and so does an id without a flag; with a flag of 0 the id
    // does not count. A first start has neither and stops here.
    if (!_deviceLogin->IsLoggedIn() && !signedInBefore) {
        Log::Server::Info("[NakamaLoginService] DeviceId is not logged in...");
        co_return;
    }
    try {
        SetSession(co_await _deviceLogin->TryLogin(false));
    } catch (const VersionTooOldException&) {
        throw;
    } catch (const std::exception& error) {
        Log::Server::Warn("[NakamaLoginService] {0}", error.what());
    }
}

Ref<IServerSocialLoginService> NakamaLoginService::Social(LoginServiceName name) const {
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items())
        if (service->Name() == name)
            return service;
    return nullptr;
}

// Checked first because a method can come back while listed, as when ForceLoginService repeats a
// sign-in, and it should stand in the list once.
void NakamaLoginService::AddLoggedInService(LoginServiceName name) {
    if (!IsServiceLoggedIn(name))
        _loggedInServices.push_back(name);
}

bool NakamaLoginService::IsServiceLoggedIn(LoginServiceName name) const {
    return std::find(_loggedInServices.begin(), _loggedInServices.end(), name) != _loggedInServices.end();
}

// Rebuilds the list from what the services say of themselves, so an entry that its service does
// not confirm is dropped.
void NakamaLoginService::ReinitializeLoggedInServicesList() {
    _loggedInServices.clear();
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items())
        if (service->IsLoggedIn())
            _loggedInServices.push_back(service->Name());
    if (_deviceLogin->IsLoggedIn())
        _loggedInServices.push_back(LoginServiceName::DeviceId);
}

// A method's failures come back as answers; a sign-in that gave no session has not succeeded.
Task<LoginServiceResponse> NakamaLoginService::TryLogin(Ref<IServerSocialLoginService> service, bool silent,
                                                        bool createAccountIfDoesntExist) {
    const std::string name = ToString(service->Name());
    Ref<Session> session;
    // Success here stands for nothing caught yet, not for a finished sign-in; a null session still
    // turns into GeneralError below.
    LoginServiceResponse failure = LoginServiceResponse::Success;
    try {
        session = silent ? co_await service->TrySilentLogin(createAccountIfDoesntExist)
                         : co_await service->TryLogin(createAccountIfDoesntExist);
    } catch (const VersionTooOldException& error) {
        failure = LoginServiceResponse::VersionTooOldException;
    } catch (const AccountAlreadyInUseException&) {
        failure = LoginServiceResponse::AccountAlreadyAuthorized;
    } catch (const ServerUnreachableException&) {
        failure = LoginServiceResponse::NetworkError;
    } catch (const OperationCancelled&) {
        failure = LoginServiceResponse::OperationCanceled;
    } catch (const std::exception& error) {
        Log::Server::Error("[NakamaLoginService] Failed authenticating using: {0}. General error. {1}", name,
                           error.what());
        co_return LoginServiceResponse::GeneralError;
    }
    if (failure != LoginServiceResponse::Success) {
        Log::Server::Info("[NakamaLoginService] Failed authenticating using: {0}. {1}", name, ToString(failure));
        co_return failure;
    }
    if (!session)
        co_return LoginServiceResponse::GeneralError;
    SetSession(session);
    co_return LoginServiceResponse::Success;
}

// Tries a social method on the current account first. Only if its identity belongs to another
// account does it sign out and try again, and SuccessWithAccountSwitch then tells the caller that
// the player is on a different account.
Task<LoginServiceResponse> NakamaLoginService::ForceLoginService(LoginServiceName name,
                                                                 bool createAccountIfDoesntExist) {
    if (!NakamaService::IsReachable())
        co_return LoginServiceResponse::NetworkError;
    if (name != LoginServiceName::DeviceId) {
        const Ref<IServerSocialLoginService> service = Social(name);
        if (!service)
            co_return LoginServiceResponse::GeneralError;
        const LoginServiceResponse first = co_await TryLogin(service, false, createAccountIfDoesntExist);
        if (first == LoginServiceResponse::Success)
            AddLoggedInService(name);
        if (first != LoginServiceResponse::AccountAlreadyAuthorized)
            co_return first;
        // The identity has an account of its own: leave this one, and sign in to that.
        co_await LogoutEverything({name});
        // Silent this time, to build on the sign-in just made, which is why the logout spared this
        // method. If it fails, the old session is already gone.
        const LoginServiceResponse second = co_await TryLogin(service, true, createAccountIfDoesntExist);
        if (second != LoginServiceResponse::Success)
            co_return second;
        AddLoggedInService(name);
        co_return LoginServiceResponse::SuccessWithAccountSwitch;
    }
    Ref<Session> session;
    try {
        // The device method does not pass through the wrapper above, so its exceptions are turned
        // into answers here.
        session = co_await _deviceLogin->TryLogin(createAccountIfDoesntExist);
    } catch (const VersionTooOldException&) {
        co_return LoginServiceResponse::VersionTooOldException;
    } catch (const AccountAlreadyInUseException&) {
        co_return LoginServiceResponse::AccountAlreadyAuthorized;
    } catch (const ServerUnreachableException&) {
        co_return LoginServiceResponse::NetworkError;
    }
    // A sign-in that gave no session has not succeeded, whatever the method says.
    if (!session)
        co_return LoginServiceResponse::GeneralError;
    SetSession(session);
    AddLoggedInService(LoginServiceName::DeviceId);
    co_return LoginServiceResponse::Success;
}

Task<LoginServiceResponse> NakamaLoginService::Logout(LoginServiceName name) {
    // Refused without a network or for a method that is not listed, and then nothing has changed.
    if (!NakamaService::IsReachable() || !IsServiceLoggedIn(name))
        co_return LoginServiceResponse::GeneralError;
    // Taken off first and put back on failure, because the check below for what stays counts on
    // the name being gone.
    std::erase(_loggedInServices, name);
    if (const Ref<IServerSocialLoginService> service = Social(name)) {
        bool failed = false;
        try {
            co_await service->TrySignOut();
        } catch (const std::exception& error) {
            Log::Server::Info("[NakamaLoginService] The sign-out of {0} failed: {1}", ToString(name), error.what());
            failed = true;
        }
        // A method that is still signed in stays listed as such.
        if (failed) {
            AddLoggedInService(name);
            co_return LoginServiceResponse::GeneralError;
        }
    }
    // The device does not count. With Google and Apple both signed in, leaving Google keeps the
    // session; with Google and the device, it goes on to the device sign-in.
    const bool anotherStays = std::any_of(_loggedInServices.begin(), _loggedInServices.end(),
                                          [](LoginServiceName left) { return left != LoginServiceName::DeviceId; });
    if (anotherStays)
        co_return LoginServiceResponse::Success;
    // True allows a new account, so that a player who leaves the last social method can play on
    // under the device.
    co_return co_await ForceLoginService(LoginServiceName::DeviceId, true);
}

Task<> NakamaLoginService::LogoutEverything(std::vector<LoginServiceName> except) {
    // Taken before the sign-outs, since this is the session to end on the server even if the
    // shared one changes during the waits.
    const Ref<Session> session = ConnectionModel::Session;
    for (const Ref<IServerSocialLoginService>& service : _socialServices.Items()) {
        if (std::find(except.begin(), except.end(), service->Name()) != except.end())
            continue;
        // The session ends here whatever a method answers; one that cannot sign out says why.
        if (service->IsLoggedIn()) {
            try {
                co_await service->TrySignOut();
            } catch (const OperationCancelled&) {
                // A cancelled sign-out stops the whole logout here, with the tokens still stored.
                throw;
            } catch (const std::exception& error) {
                Log::Server::Warn("[NakamaLoginService] The sign-out of {0} failed: {1}", ToString(service->Name()),
                                  error.what());
            }
        }
        // Off the list even when its sign-out failed, unlike in Logout, where a failure puts the
        // method back.
        std::erase(_loggedInServices, service->Name());
    }
    if (session && ConnectionModel::Client) {
        try {
            co_await ConnectionModel::Client->SessionLogout(session);
        } catch (const std::exception& error) {
            Log::Server::Warn("[NakamaLoginService] Error while trying to logout everything. {0}", error.what());
        }
    }
    // Done whatever the server answered. Deleting the tokens along with the session keeps the next
    // start from restoring it.
    ConnectionModel::Session = nullptr;
    Preferences::DeleteKey(AUTH_TOKEN_KEY);
    Preferences::DeleteKey(REFRESH_TOKEN_KEY);
}

}
