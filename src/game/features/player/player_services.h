#pragma once

#include "core/data/avatar.h"
#include "core/services/profile.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Player {

/// The player's collection of avatars. Lists are in the order of the configuration.
class IAvatarService : public virtual Object {
public:
    Event<std::string, Core::Data::AvatarLocationType, Core::Data::AvatarLocationSource> OnAvatarUnlocked;
    Event<> OnProfileAvatarUpdated;

    /// Brings the saved collection in step with the configuration.
    virtual Task<> StartMigration() = 0;
    virtual std::vector<Core::Data::AvatarData> GetAvatars() = 0;
    /// The default avatar for an unknown id.
    virtual Core::Data::AvatarData GetAvatarFromId(const std::string& id) = 0;
    /// Leaves out placeholders and entries without a picture.
    virtual std::vector<Core::Data::AvatarData> GetAllAvailableAvatars() = 0;
    virtual void UnlockAvatar(const std::string& avatarId, Core::Data::AvatarLocationSource source) = 0;
    virtual void SetAvatarNotificationVisibility(const std::string& avatarId, bool isChecked) = 0;
    /// Without an id, the default avatar is set on the profile alone.
    virtual void SaveProfileAvatar(const std::optional<std::string>& avatarId) = 0;
    virtual void SaveNickname(const std::string& nickname) = 0;
    /// Each of these two answers the first entry for an unknown id; this one also logs an error.
    virtual Ref<Core::Data::AvatarImageStorage> GetAvatarImageStorage(const std::string& avatarId) const = 0;
    virtual Ref<Core::Data::AvatarImageStorage> GetAvatarLeaderboardImageStorage(const std::string& avatarId) const = 0;
    virtual void OpenAllAvatars() = 0;
    virtual bool GetAvatarIsOpen(const std::string& avatarId) const = 0;
    virtual bool IsValidAvatarId(const std::string& avatarId) const = 0;
};

class IAvatarNotification : public virtual Object {
public:
    Event<> OnAvatarStatusChanged;

    /// True when the player has seen every avatar that is open.
    virtual bool AllAvatarsIsCheck() = 0;
};

class IProfileService : public virtual Object {
public:
    virtual Ref<Core::Services::IProfile> GetProfile() const = 0;
    /// Takes the nickname and the avatar.
    virtual void SaveProfile(Borrowed<Core::Services::IProfile> profile) = 0;
};

class INicknameService : public virtual Object {
public:
    virtual std::string GetNickname() const = 0;
    virtual void SetNickname(const std::string& nickname) = 0;
};

class IPlayerResourcesService : public virtual Object {
public:
    /// Grants what a new player starts with. Called once, on the first launch.
    virtual void Setup() = 0;
};

}
