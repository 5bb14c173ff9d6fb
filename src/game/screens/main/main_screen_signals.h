#pragma once

#include "game/screens/core/screen_models.h"
#include "runtime/enums.h"

#include <algorithm>
#include <vector>

namespace Pelagrin::Game::Screens::Main::MainScreenSignals {

/// The main screen has opened. Heard on the next tick.
struct ShowScreen {
    bool IsShown = true;
};

/// The same, when no previous state was named: on the way back from the story screen.
struct UndefinedShowScreen {};

// The others are heard at once.

struct ChangeInteractableState {
    bool Interactable = false;
};

/// The parts of the main screen that are locked and unlocked together.
ENUM(ScreenGroup, PlayButton = 0, StoryButton = 1, EventsLayout = 2, OffersLayout = 3, SoloEvents = 4,
     MegaBoosterButton = 5, BubbleAdsButton = 6, StorySpecialButton = 7, StatusBar = 8);

/// Leaves the named groups live and locks every other one. They stay off while the whole screen is.
struct UnlockOnlyGroups {
    std::vector<ScreenGroup> Live;

    bool IsLive(ScreenGroup group) const { return std::ranges::find(Live, group) != Live.end(); }
};

struct PlayShowAnimation {
    Ref<Core::MainScreenModel> Model;
};

struct PlayHideAnimation {
    Ref<Core::MainScreenModel> Model;
};

}
