/*
 * Registers the story screen with a container: its signals, then the rule that answers them and
 * the service behind the main screen's notification dot. The animations and the button clicks go
 * through InstallSignalAsync, while the state changes, the reward and the quest's blocking go
 * through InstallSignalSync. The macro at the end ties the installer to MainScreen.
 */
#include "game/screens/story/story_screen_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/installers/installer_registry.h"
#include "game/screens/story/story_screen_rule.h"
#include "game/screens/story/story_screen_service.h"

namespace Pelagrin::Game::Screens {

void StoryScreenInstaller::Install(Container& container) {
    InstallSignalAsync<StoryScreenSignals::PlayHideAnimation>(container);
    InstallSignalAsync<StoryScreenSignals::PlayShowAnimation>(container);
    InstallSignalSync<StoryScreenSignals::ChangeActiveState>(container);
    InstallSignalSync<StoryScreenSignals::ChangeInteractableState>(container);
    InstallSignalSync<StoryScreenSignals::ShowReward>(container);
    InstallSignalSync<QuestSignals::UIBlocking>(container);
    InstallSignalAsync<GoStoryButtonSignals::Clicked>(container);
    InstallSignalAsync<GoMainScreenButtonSignals::Clicked>(container);
    InstallSignalAsync<GoStoryRoadmapButtonSignals::Clicked>(container);
    InstallRule<StoryScreenRule>(container);
    InstallService<StoryScreenService>(container);
}

REGISTER_INSTALLER(MainScreen, StoryScreenInstaller);

}
