#pragma once

#include "core/extensions/container_extensions.h"

/// There is no story screen yet, nor a button that leads to it. Nothing but the screens' lock fires these signals.
namespace Pelagrin::Game::Screens {

class IStoryScreenView;
class IStoryRoadmapScreenView;

class StoryRoadmapScreenViewInput final : public Object {
public:
    bool QuestCompleted = false;
    bool IsRewardScheduled = false;
    bool ShowBackground = false;
};

namespace StoryScreenSignals {
struct ChangeInteractableState {
    bool IsInteractable = false;
};
struct ChangeActiveState {
    bool IsActive = false;
};
struct PlayShowAnimation {};
struct PlayHideAnimation {};
struct ShowReward {};
}

namespace QuestSignals {
/// A repair is being played.
struct UIBlocking {
    bool IsBlocked = false;
};
}

namespace GoStoryButtonSignals {
struct Clicked {};
}

struct StoryScreenInstaller {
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
