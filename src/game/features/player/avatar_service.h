/*
 * Declares the one object behind both the avatar collection and the notification about unseen
 * avatars. The profile service stores the profile and the avatar progress stores the record, while
 * this class keeps a working list between them. Unlocking or checking an avatar persists the list
 * before the events are raised, so listeners run after the change has been handed to the store.
 */
#pragma once

#include "game/features/player/player_services.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IAvatarProgress;
}
namespace Pelagrin::Game::Features::Server {
class INakamaService;
}
namespace Pelagrin::Platform {
class IDevice;
}

namespace Pelagrin::Game::Features::Player {

struct AvatarServiceConfig;
struct AvatarsMeta;

class AvatarService final : public IAvatarService, public IAvatarNotification, public IInitializable {
public:
    AvatarService();

    /// Takes over the avatar record; runs again whenever that is loaded or persisted.
    void Initialize() override;
    Task<> StartMigration() override;

    std::vector<Core::Data::AvatarData> GetAvatars() override;
    Core::Data::AvatarData GetAvatarFromId(const std::string& id) override;
    std::vector<Core::Data::AvatarData> GetAllAvailableAvatars() override;
    Ref<Core::Data::AvatarImageStorage> GetAvatarImageStorage(const std::string& avatarId) const override;
    Ref<Core::Data::AvatarImageStorage> GetAvatarLeaderboardImageStorage(const std::string& avatarId) const override;
    bool GetAvatarIsOpen(const std::string& avatarId) const override;
    // Checks the form alone: an id that the configuration lacks still passes, while an empty one
    // or "-" does not.
    bool IsValidAvatarId(const std::string& avatarId) const override { return !avatarId.empty() && avatarId != "-"; }
    bool AllAvatarsIsCheck() override;

    void UnlockAvatar(const std::string& avatarId, Core::Data::AvatarLocationSource source) override;
    void OpenAllAvatars() override;
    void SetAvatarNotificationVisibility(const std::string& avatarId, bool isChecked) override;
    void SaveProfileAvatar(const std::optional<std::string>& avatarId) override;
    void SaveNickname(const std::string& nickname) override;

private:
    void SyncAvatarMetas(bool force);
    std::vector<Core::Data::AvatarMeta> ConfiguredMetas() const;
    // Unlocks the avatar, marks it as seen and puts it on the profile.
    void Wear(const std::string& avatarId);
    void Persist();

    // Null for an unknown id. The pointer goes into the list's own storage, so it holds only until
    // the list is rebuilt or replaced.
    Core::Data::AvatarMeta* FindMeta(const std::string& id) const;
    Ref<Core::Data::AvatarImageStorage> FindEntry(const std::string& id) const;
    std::optional<Core::Data::AvatarData> GetAvatar(const std::string& id) const;
    Core::Data::AvatarData DefaultAvatar() const;

    Inject<AvatarServiceConfig> _config;
    Inject<ProgressSystem::IAvatarProgress> _avatarProgress;
    Inject<IProfileService> _profileService;
    Inject<Server::INakamaService> _nakamaService;
    Inject<Platform::IDevice> _device;
    Ref<AvatarsMeta> _avatarsMeta;
    // Set by the first sync and not cleared afterwards; a forced sync runs regardless of it.
    bool _isMigrated = false;
};

}
