#pragma once

#include "platform/nakama/api.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {

/// The game's calls to its server.
class INakamaService : public virtual Object {
public:
    /// The answer's text; none, or empty text, when the call did not get through.
    virtual Task<std::optional<std::string>> CallRpc(std::string id, std::string payload) = 0;
    virtual Task<> UpdateProfile(std::string location, std::optional<std::string> newNickname) = 0;
};

/// A storage object as the server gave it back.
struct StorageObjectModel {
    std::string ObjectJson;
    std::string Version;
};

/// How a storage write ended.
struct StorageWriteAnswer {
    /// The version the server gave the written object; none when no answer said it was written.
    std::optional<std::string> Version;
    /// Without a version: whether the server may have written it all the same, as when no answer came. A write
    /// that the server refused, or that was never sent, did not land.
    bool MayHaveLanded = false;
    /// The server refused it as invalid (code 3), as it refuses a write over a version that is no longer its copy's.
    bool IsRefusedAsInvalid = false;
};

/// The storage and notification calls. Each failure is logged and answered as nothing.
class INakamaCommunicationService : public INakamaService {
public:
    /// The version the server gave the written object; none when the write did not happen.
    virtual Task<std::optional<std::string>> UploadStorageObject(Platform::Nakama::WriteStorageObject object) = 0;
    /// The same write, telling a refusal from a write whose answer never came.
    virtual Task<StorageWriteAnswer> TryUploadStorageObject(Platform::Nakama::WriteStorageObject object) = 0;
    virtual Task<std::optional<StorageObjectModel>> LoadStorageObject(Platform::Nakama::StorageObjectId id) = 0;
    virtual Task<> DeleteProgress(Platform::Nakama::StorageObjectId id) = 0;
    virtual Task<std::vector<Platform::Nakama::Notification>> ListNotifications() = 0;
    virtual Task<> DeleteNotifications(std::vector<std::string> ids) = 0;
};

}
