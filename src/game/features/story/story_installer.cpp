/*
 * Binds the story's services, providers and rules into the container it is given, and registers
 * itself for the main screen. Pages, special story, building mode and reward rules each have an
 * installer of their own, which is called from here with the same container. A new story service
 * that belongs to none of those is added to this list.
 */
#include "game/features/story/story_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/story/chapter_services.h"
#include "game/features/story/pages/cutscene_listeners.h"
#include "game/features/story/quest/building_installer.h"
#include "game/features/story/roadmap/roadmap_progress_bar_factory.h"
#include "game/features/story/special/special_installer.h"
#include "game/features/story/stage_gameplay_factory.h"
#include "game/features/story/story_analytics_service.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_quest_controllers.h"
#include "game/features/story/story_reward_rules.h"
#include "game/features/story/story_service_providers.h"
#include "game/features/story/story_view_factory.h"
#include "game/features/story/unlock/story_unlock_rule.h"
#include "game/features/story/unlock/story_unlock_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Story {

void StoryInstaller::Install(Container& container) {
    // Names both types, so that the factory can be asked for as the concrete class or through its
    // interface.
    InstallService<StoryViewFactory>(container).As<StoryViewFactory, IStoryViewFactory>();
    InstallService<StoryHelperService>(container);
    InstallService<StoryChapterProvider>(container);
    InstallService<StoryRoadmapProvider>(container);
    InstallService<StageGameplayFactory>(container);
    InstallService<StoryAnalyticsService>(container);
    InstallService<AnalyticsHooksProvider>(container);
    InstallService<StoryQuestControllerProvider>(container);
    InstallService<StoryRoadmapDefaultService>(container);
    InstallService<StoryRoadmapSpecialService>(container);
    InstallService<StoryChapterDefaultService>(container);
    InstallService<StoryChapterSpecialService>(container);
    StoryPagesInstaller::Install(container);
    InstallService<StoryUnlockRule>(container);
    InstallService<StoryUnlockService>(container);
    Special::StorySpecialInstaller::Install(container);
    BuildingModeInstaller::Install(container);
    // Binds the progress bar rule and the chapter reward rule, which take the roadmap and chapter
    // services bound above as dependencies.
    StoryRewardRulesInstaller::Install(container);
    InstallFactory<Roadmap::StoryRoadmapProgressBarFactory>(container);
}

// Ties the installer to the main screen's registry; Install has no direct caller here.
REGISTER_INSTALLER(MainScreen, StoryInstaller);

}
