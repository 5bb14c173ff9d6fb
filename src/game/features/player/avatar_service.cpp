/*
 * Keeps the player's avatar list in step with the configuration, the profile and the saved
 * progress record. The configuration says which avatars exist and in what order, while
 * _avatarsMeta holds what the player has opened and seen. Unlocking or checking an avatar goes
 * through SyncAvatarMetas first, which does its work on the first call or when forced, then finds
 * the avatar by id, changes it, persists and raises events. A persisted record comes back through
 * OnAvatarsProgressUpdated and Initialize, so _avatarsMeta may be another object after Persist.
 */
#include "game/features/player/avatar_service.h"

#include "core/logging/log.h"
#include "game/features/player/avatar_service_config.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/server/nakama_service.h"
#include "platform/device.h"

namespace Pelagrin::Game::Features::Player {

using namespace Core::Data;

namespace {

constexpr auto DefaultId = Data::ProfileConst::DEFAULT_AVATAR_ID;

AvatarData DataOf(const AvatarMeta& meta, const AvatarImageStorage& entry, Sprite frame) {
    return {.AvatarMeta = meta,
            .Sprite = entry.sprite,
            .ErrorLocalizationKey = entry.OpenPlaceLocalizationKey,
            .Frame = std::move(frame),
            .AnimatedAvatar = entry.AnimatedAvatar,
            .OverrideAvatar = entry.OverrideLockAvatar};
}

}

AvatarService::AvatarService() : _avatarsMeta(Make<AvatarsMeta>()) {
    _avatarProgress->OnAvatarsProgressUpdated.Subscribe(this, &AvatarService::Initialize);
}

void AvatarService::Initialize() {
    const auto record = _avatarProgress->GetAvatarProgress();
    // The record's profile replaces the one that the profile service read from its own preference.
    if (record->Profile)
        _profileService->SaveProfile(record->Profile);
    if (record->AvatarsMeta) {
        // The record's own object is taken, not a copy, so SyncAvatarMetas can tell by comparing
        // references whether the record has been replaced.
        _avatarsMeta = record->AvatarsMeta;
        return;
    }
    // The list is emptied before ConfiguredMetas reads it, so no old flags carry over: just the
    // default avatar comes out open and checked.
    _avatarsMeta = Make<AvatarsMeta>();
    _avatarsMeta->AvatarMetas = ConfiguredMetas();
    Wear(DefaultId);
}

Task<> AvatarService::StartMigration() {
    SyncAvatarMetas(true);
    Initialize();
    return {};
}

void AvatarService::SyncAvatarMetas(bool force) {
    // The flag is set before any work because Wear below comes back here through UnlockAvatar with
    // force false; set later, it would let that call recurse without end.
    if (std::exchange(_isMigrated, true) && !force)
        return;
    // A wipe replaces the record without telling anyone.
    if (const auto saved = _avatarProgress->GetAvatarProgress()->AvatarsMeta; saved && saved != _avatarsMeta)
        Initialize();
    const auto current = FindEntry(_avatarProgress->GetCurrentAvatarId());
    // Wearing comes before the rebuild, so the flags it sets on the old list are carried into the
    // new one. A current avatar that is a placeholder or has left the configuration gives way to
    // the default.
    Wear(current && !current->IsEmptyAvatar ? current->id : DefaultId);
    _avatarsMeta->AvatarMetas = ConfiguredMetas();
    Persist();
    Log::Game::Info("Avatars updated");
}

// Builds the list in configuration order and takes saved flags over by id; saved ids that the
// configuration no longer names drop out.
std::vector<AvatarMeta> AvatarService::ConfiguredMetas() const {
    std::vector<AvatarMeta> metas;
    for (const Ref<AvatarImageStorage>& entry : _config->AvatarImageStorage) {
        AvatarMeta meta{.id = entry->id, .IsEmpty = entry->IsEmptyAvatar, .IsAds = entry->IsAdsAvatar};
        if (const AvatarMeta* saved = FindMeta(entry->id)) {
            // A placeholder does not stay open: if it was saved as open, true && !true gives
            // false.
            meta.isOpen = saved->isOpen && !meta.IsEmpty;
            meta.isChecked = saved->isChecked && !meta.IsEmpty;
        } else {
            meta.isOpen = meta.isChecked = entry->id == DefaultId;
        }
        metas.push_back(meta);
    }
    return metas;
}

void AvatarService::Wear(const std::string& avatarId) {
    UnlockAvatar(avatarId, AvatarLocationSource::None);
    SetAvatarNotificationVisibility(avatarId, true);
    SaveProfileAvatar(avatarId);
}

void AvatarService::Persist() {
    const Ref<Profile> profile = _profileService->GetProfile().As<Profile>();
    _avatarProgress->PersistAvatarProgress(ProgressSystem::AvatarPersistentModel::Of(_avatarsMeta, profile), true);
}

void AvatarService::UnlockAvatar(const std::string& avatarId, AvatarLocationSource source) {
    SyncAvatarMetas(false);
    // Looked up after the sync, which may rebuild the list and would leave an earlier pointer
    // dangling.
    AvatarMeta* meta = FindMeta(avatarId);
    if (!meta)
        return;
    meta->isOpen = true;
    Persist();
    const auto entry = FindEntry(avatarId);
    // Raised on each call for a known id, even when the avatar was open already.
    OnAvatarUnlocked.Invoke(avatarId, entry ? entry->AvatarLocationType : AvatarLocationType::None, source);
    OnAvatarStatusChanged.Invoke();
}

void AvatarService::OpenAllAvatars() {
    for (const Ref<AvatarImageStorage>& entry : _config->AvatarImageStorage) {
        if (entry->sprite)
            UnlockAvatar(entry->id, AvatarLocationSource::Debug);
    }
}

void AvatarService::SetAvatarNotificationVisibility(const std::string& avatarId, bool isChecked) {
    SyncAvatarMetas(false);
    AvatarMeta* meta = FindMeta(avatarId);
    if (!meta)
        return;
    meta->isChecked = isChecked;
    Persist();
    OnAvatarStatusChanged.Invoke();
}

void AvatarService::SaveProfileAvatar(const std::optional<std::string>& avatarId) {
    const auto profile = _profileService->GetProfile();
    profile->SetAvatarID(avatarId.value_or(DefaultId));
    _profileService->SaveProfile(profile);
    if (!avatarId)
        return;
    Persist();
    OnProfileAvatarUpdated.Invoke();
}

void AvatarService::SaveNickname(const std::string& nickname) {
    const auto profile = _profileService->GetProfile();
    profile->SetNickname(nickname);
    _profileService->SaveProfile(profile);
    _nakamaService->UpdateProfile(_device->App().Version, nickname);
    // Persisted after SaveProfile, which may repair and cut the name, so the record gets the same
    // form as the preference.
    Persist();
}

AvatarMeta* AvatarService::FindMeta(const std::string& id) const {
    const auto found = std::ranges::find(_avatarsMeta->AvatarMetas, id, &AvatarMeta::id);
    return found == _avatarsMeta->AvatarMetas.end() ? nullptr : &*found;
}

Ref<AvatarImageStorage> AvatarService::FindEntry(const std::string& id) const {
    const auto& entries = _config->AvatarImageStorage;
    const auto found = std::ranges::find_if(entries, [&](const auto& entry) { return entry->id == id; });
    return found == entries.end() ? nullptr : *found;
}

std::optional<AvatarData> AvatarService::GetAvatar(const std::string& id) const {
    const AvatarMeta* meta = FindMeta(id);
    const auto entry = FindEntry(id);
    if (!meta || !entry)
        return std::nullopt;
    return DataOf(*meta, *entry, _config->GetMainScreenFrame(entry->AvatarType));
}

AvatarData AvatarService::DefaultAvatar() const {
    return DataOf({.id = DefaultId, .isOpen = true, .isChecked = true}, *_config->AvatarImageStorage.at(0),
                  _config->CommonFrameSprite);
}

std::vector<AvatarData> AvatarService::GetAvatars() {
    std::vector<AvatarData> avatars;
    for (const Ref<AvatarImageStorage>& entry : _config->AvatarImageStorage)
        avatars.push_back(GetAvatarFromId(entry->id));
    return avatars;
}

AvatarData AvatarService::GetAvatarFromId(const std::string& id) {
    SyncAvatarMetas(false);
    // The argument of value_or is built even when the avatar is found, so the configuration needs
    // at least one entry: DefaultAvatar throws without it.
    return GetAvatar(id).value_or(DefaultAvatar());
}

std::vector<AvatarData> AvatarService::GetAllAvailableAvatars() {
    SyncAvatarMetas(false);
    std::vector<AvatarData> avatars;
    for (const Ref<AvatarImageStorage>& entry : _config->AvatarImageStorage) {
        // Locked avatars are listed too; isOpen in the result tells them apart.
        if (const auto avatar = GetAvatar(entry->id); avatar && avatar->Sprite && !entry->IsEmptyAvatar)
            avatars.push_back(*avatar);
    }
    return avatars;
}

Ref<AvatarImageStorage> AvatarService::GetAvatarImageStorage(const std::string& avatarId) const {
    if (auto entry = FindEntry(avatarId))
        return entry;
    Log::Game::Error("Avatar is null: {0}", avatarId);
    return _config->AvatarImageStorage.at(0);
}

Ref<AvatarImageStorage> AvatarService::GetAvatarLeaderboardImageStorage(const std::string& avatarId) const {
    const auto entry = FindEntry(avatarId);
    return entry && !entry->IsEmptyAvatar ? entry : _config->AvatarImageStorage.at(0);
}

// Reads the list as it stands, without a sync; an unknown id counts as locked.
bool AvatarService::GetAvatarIsOpen(const std::string& avatarId) const {
    const auto avatar = GetAvatar(avatarId);
    return avatar && avatar->AvatarMeta.isOpen;
}

bool AvatarService::AllAvatarsIsCheck() {
    SyncAvatarMetas(false);
    // One open, unchecked avatar gives false. A locked one passes whatever its isChecked, and an
    // empty list gives true.
    return std::ranges::all_of(_avatarsMeta->AvatarMetas,
                               [](const AvatarMeta& meta) { return !meta.isOpen || meta.isChecked; });
}

}
