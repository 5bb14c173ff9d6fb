/*
 * Saved records for the app version, the avatar, the background puzzle and the tutorial. What a
 * record lists in FIELDS goes into the save under the member's own name, so renaming a member cuts
 * it off from the values already stored.
 */
#pragma once

#include "game/features/player/profile.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct AppPersistentModel : virtual Object {
    std::string PrevVersion = "0.0.0";
    std::string CurrentVersion = "0.0.0";
    FIELDS(PrevVersion, CurrentVersion);
};

struct AvatarPersistentModel : virtual Object {
    /// Missing in older saves.
    Ref<Player::AvatarsMeta> AvatarsMeta;
    Ref<Player::Profile> Profile;
    FIELDS(AvatarsMeta, Profile);

    static Ref<AvatarPersistentModel> Of(Ref<Player::AvatarsMeta> avatars, Ref<Player::Profile> profile);
    // Makes a fresh pair of objects on each call, so two empty models share nothing.
    static Ref<AvatarPersistentModel> Empty() { return Of(Make<Player::AvatarsMeta>(), Make<Player::Profile>()); }
};

struct BackgroundSystemModel {
    // The pieces gained for the current background; setting a background id starts them over.
    int PuzzleIndex = 0;
    std::optional<std::string> BackgroundId;
    int BackgroundIndex = 0;
    int StartingMahjongLevel = 0;
    int BackgroundStartedLevel = 0;
    bool MahjongStartedLevelExist = false;
    FIELDS(PuzzleIndex, BackgroundId, BackgroundIndex, StartingMahjongLevel, BackgroundStartedLevel,
           MahjongStartedLevelExist);
};

struct TutorialPersistentModel : virtual Object {
    bool IsStoryUnlock = false;
    FIELDS(IsStoryUnlock);
};

}
