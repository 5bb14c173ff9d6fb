#pragma once

#include "game/screens/core/screen_models.h"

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

/// Switches the pieces one by one. They stay off while the whole screen is.
struct PartialChangeInteractableState {
    bool EventsLayout = false;
    bool OffersLayout = false;
    bool StoryButton = false;
    bool StatusBar = false;
    bool SoloEvents = true;
    bool MegaBoosterButton = false;
    bool PlayButton = false;
    bool BubbleAdsButton = false;
    bool StorySpecialButton = false;
};

struct PlayShowAnimation {
    Ref<Core::MainScreenModel> Model;
};

struct PlayHideAnimation {
    Ref<Core::MainScreenModel> Model;
};

}
