#include "game/features/story/special/special_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/story/special/special_rules.h"

namespace Pelagrin::Game::Features::Story::Special {

void StorySpecialInstaller::Install(Container& container) {
    // The popup's rule hears the end of the timer before the conversion does.
    InstallRule<StorySpecialPopupFlows>(container);
    InstallRule<StorySpecialTimerRule>(container);
    InstallStorySpecialConversion(container);
    InstallStorySpecialButton(container);
}

}
