#pragma once

#include "game/features/player/player_services.h"

namespace Pelagrin::Game::Features::Player {

class Profile;

/// Keeps the local player's profile, also under a preference key of its own.
class ProfileService final : public IProfileService, public INicknameService {
public:
    ProfileService();

    Ref<Core::Services::IProfile> GetProfile() const override;
    void SaveProfile(Borrowed<Core::Services::IProfile> profile) override;
    std::string GetNickname() const override;
    void SetNickname(const std::string& nickname) override;

private:
    void Save();

    Ref<Profile> _profile;
};

}
