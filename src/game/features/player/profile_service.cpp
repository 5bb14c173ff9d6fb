#include "game/features/player/profile_service.h"

#include "core/logging/log.h"
#include "game/features/player/profile.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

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

/// Bytes that are no text would become U+FFFD at the next write of the save: they do so at once, and are logged.
std::string WellFormed(const std::string& name) {
    std::string formed;
    for (std::size_t offset = 0; offset < name.size();)
        Utf8::Append(formed, Utf8::Next(name, offset));
    if (formed != name)
        Log::Game::Error("The player's name holds bytes that are no text, and they become \"\uFFFD\": \"{0}\"",
                         Excerpt(formed, Data::ProfileConst::NameLimit));
    return formed;
}

/// The name's field takes no more, but a damaged save or a server's account may hold any length.
std::string WithinLimit(const std::string& given) {
    const std::string name = WellFormed(given);
    if (Utf8::Length(name) <= Data::ProfileConst::NameLimit)
        return name;
    Log::Game::Error("The player's name is longer than {0} characters, and is cut: \"{1}\"",
                     Data::ProfileConst::NameLimit, Excerpt(name, Data::ProfileConst::NameLimit));
    return Utf8::Substring(name, 0, Data::ProfileConst::NameLimit);
}

}

ProfileService::ProfileService() {
    const auto stored = ProgressSystem::SavedValue::Read<StoredProfile>(ProfileKey).value_or(StoredProfile());
    _profile = Make<Profile>(stored.avatarID, WithinLimit(stored.name));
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
    _profile->SetNickname(WithinLimit(nickname));
    Save();
}

void ProfileService::Save() {
    _profile->SetIsLocalPlayerProfile(true);
    ProgressSystem::SavedValue::Write(ProfileKey, StoredProfile{_profile->Nickname(), _profile->AvatarID()});
}

}
