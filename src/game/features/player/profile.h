/*
 * Holds the player's profile and avatar list in the form that saved records use; the profile and
 * avatar services change them.
 */
#pragma once

#include "core/data/avatar.h"
#include "core/services/profile.h"
#include "game/data/constants.h"

namespace Pelagrin::Game::Features::Player {

class Profile final : public Core::Services::IProfile {
public:
    Profile() = default;
    // Both arguments are strings, so swapping them still compiles: the avatar id goes first, the
    // name second.
    Profile(std::string avatarId, std::string name) : _name(std::move(name)), _avatarId(std::move(avatarId)) {}

    bool IsLocalPlayerProfile() const override { return _isLocal; }
    void SetIsLocalPlayerProfile(bool isLocal) override { _isLocal = isLocal; }
    std::string AvatarID() const override { return _avatarId; }
    void SetAvatarID(const std::string& id) override { _avatarId = id; }
    std::string Nickname() const override { return _name; }
    void SetNickname(const std::string& nickname) override { _name = nickname; }

private:
    std::string _name = Data::ProfileConst::DEFAULT_NAME_PROFILE;
    std::string _avatarId = Data::ProfileConst::DEFAULT_AVATAR_ID;
    // ProfileService sets it to true at each save.
    bool _isLocal = false;

    // The form inside saved records, which has the flag twice.
    FIELDS(Named("isLocalPlayerProfile", _isLocal), Named("AvatarID", _avatarId), Named("Nickname", _name),
           Named("IsLocalPlayerProfile", _isLocal));
};

// Held by reference, which lets AvatarService compare its list with the record's and notice a
// replacement.
struct AvatarsMeta : virtual Object {
    std::vector<Core::Data::AvatarMeta> AvatarMetas;
    FIELDS(AvatarMetas);
};

}
