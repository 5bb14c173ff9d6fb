#include "game/features/player/profile_service.h"

#include "game/features/player/profile.h"
#include "game/features/progress_system/store/saved_value.h"

namespace Pelagrin::Game::Features::Player {

namespace {

constexpr auto ProfileKey = "PlayerProfile";

/// The preference names the members differently from the avatar record.
struct StoredProfile {
    std::string name = Data::ProfileConst::DEFAULT_NAME_PROFILE;
    std::string avatarID = Data::ProfileConst::DEFAULT_AVATAR_ID;
    bool isLocalPlayerProfile = true;
    FIELDS(name, avatarID, isLocalPlayerProfile);
};

}

ProfileService::ProfileService() {
    const auto stored = ProgressSystem::SavedValue::Read<StoredProfile>(ProfileKey).value_or(StoredProfile());
    _profile = Make<Profile>(stored.avatarID, stored.name);
    Save();
}

Ref<Core::Services::IProfile> ProfileService::GetProfile() const {
    return _profile;
}

void ProfileService::SaveProfile(Borrowed<Core::Services::IProfile> profile) {
    _profile->SetAvatarID(profile->AvatarID());
    SetNickname(profile->Nickname());
}

std::string ProfileService::GetNickname() const {
    return _profile->Nickname();
}

void ProfileService::SetNickname(const std::string& nickname) {
    _profile->SetNickname(nickname);
    Save();
}

void ProfileService::Save() {
    _profile->SetIsLocalPlayerProfile(true);
    ProgressSystem::SavedValue::Write(ProfileKey, StoredProfile{_profile->Nickname(), _profile->AvatarID()});
}

}
