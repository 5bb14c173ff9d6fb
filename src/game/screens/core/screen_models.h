#pragma once

#include "game/screens/core/core_names.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Screens::Core {

/// Shared by everyone who shows the main screen: inject it and pass it to the view service.
class MainScreenModel final : public Object {
public:
    explicit MainScreenModel(bool spawnWithoutShowAnimation) : SpawnWithoutShowAnimation(spawnWithoutShowAnimation) {}

    void SetDefaultSettings(bool overrideSpawnWithoutAnimation) {
        SpawnWithoutShowAnimation = overrideSpawnWithoutAnimation;
    }

    /// The parts are made, but stay off the screen.
    bool SpawnWithoutShowAnimation;
};

class StoryScreenModel final : public Object {
public:
    StoryScreenModel() : ShowWithEnabledInteractable(true), SpawnWithoutShowAnimation(true) {}
    explicit StoryScreenModel(bool spawnWithoutShowAnimation) : SpawnWithoutShowAnimation(spawnWithoutShowAnimation) {}

    void SetDefaultSettings(bool overrideSpawnWithoutAnimation, bool showWithEnabledInteractable) {
        SpawnWithoutShowAnimation = overrideSpawnWithoutAnimation;
        ShowWithEnabledInteractable = showWithEnabledInteractable;
        ShowBarOnly = false;
    }

    bool ShowWithEnabledInteractable = false;
    bool SpawnWithoutShowAnimation = false;
    /// Only the progress bar slides in.
    bool ShowBarOnly = false;
};

}
