#pragma once

#include "core/extensions/container_extensions.h"
#include "game/screens/story/story_screen.h"

/// There is no story screen yet, nor a button that leads to it. Nothing but the screens' lock fires these signals.
namespace Pelagrin::Game::Screens {

struct PendingStoryScreenInstaller {
    static void Install(Container& container) {
        InstallSignalSync<StoryScreenSignals::ChangeInteractableState>(container);
        InstallSignalSync<StoryScreenSignals::ChangeActiveState>(container);
        InstallSignalSync<StoryScreenSignals::PlayShowAnimation>(container);
        InstallSignalSync<StoryScreenSignals::PlayHideAnimation>(container);
        InstallSignalSync<StoryScreenSignals::ShowReward>(container);
        InstallSignalSync<QuestSignals::UIBlocking>(container);
        InstallSignalAsync<GoStoryButtonSignals::Clicked>(container);
    }
};

}
