#pragma once

#include "core/data/story_types.h"
#include "runtime/object.h"

namespace Mahjong::API {
class SessionPayload;
}

namespace Pelagrin::Game::Components {
class CurtainScope;
}

namespace Pelagrin::Core::Data {
struct Stage;
}

namespace Pelagrin::Game::FSM {

/// The story state has two names, for the kind of stage that was played.
ENUM(StateName, Undefined = 0, InitializationState = 1, LoaderState = 2, MahjongState = 3, StoryStateCinematic = 4,
     StoryStateBuilding = 5);

ENUM(LoadingMode, Launch = 0, DownloadAssetsAndLoadScene = 1);

struct InitializationPayload {
    /// The app is already running.
    bool Reinitialize = false;
    /// Deletes the preferences, but for the protected keys.
    bool ClearPrefs = false;
};

struct LoaderPayload {
    FSM::LoadingMode LoadingMode{};
    Core::Data::StoryType StoryType{};
};

struct GamePayload {
    /// The state that the change comes from.
    StateName PreviewState{};
    /// Goes on into a puzzle without opening the main screen.
    bool LoadMahjongImmediate = false;
    /// A curtain that the caller already holds over the screen. Without one, `PreviewState` chooses it.
    Ref<Components::CurtainScope> CurtainScope;
};

struct MahjongPayload {
    Ref<Mahjong::API::SessionPayload> SessionPayload;
};

struct StoryPayload {
    Core::Data::StoryType StoryType{};
    Core::Data::CurtainType CurtainType{};
    /// A curtain that the caller already holds over the screen.
    Ref<Components::CurtainScope> CurtainScope;
    /// A stage to look at in place of the story's active one (the driver's `stage`): it plays as the player's would,
    /// leaves the progress as it stands, and the main screen follows it.
    Ref<Core::Data::Stage> Stage;
};

/// A request that a newer one took the place of opens the curtain it held.
void GiveBack(GamePayload& payload);
void GiveBack(StoryPayload& payload);
/// Loads or clears a save: no other request takes its place.
inline bool StartsOver(const InitializationPayload&) {
    return true;
}

}
