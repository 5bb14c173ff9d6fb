/*
 * Puts the parts of solo events into the container: the signals, the reward, analytics and flow
 * rules, the services, and two configs loaded from their asset paths. The controller and the
 * widget come last, through free functions declared here.
 */
#include "core/extensions/container_extensions.h"
#include "engine/assets/assets.h"
#include "game/features/events/solo/solo_event_analytics.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_score_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::Events {

// The controller's class sits in an unnamed namespace of its own source, so it can't be named here
// and is installed through this function.
void InstallSoloEventController(Container& container);
void InstallSoloEventWidget(Container& container);

void SoloBasicEventInstaller::Install(Container& container) {
    InstallSignalAsync<SoloBasicEventSignals::EventEnded>(container);
    InstallSignalAsync<SoloBasicEventSignals::EventStarted>(container);
    InstallSignalAsync<SoloBasicEventSignals::EventCompleted>(container);
    InstallSignalAsync<SoloBasicEventSignals::StageCompleted>(container);

    InstallService<SoloBasicEventRewardRule>(container);
    InstallRule<SoloBasicEventAnalyticsRule>(container);
    InstallRule<SoloBasicEventFlowRule>(container);

    InstallService<SoloBasicEventService>(container);
    InstallService<SoloBasicEventConfigService>(container);
    // This object holds the looks that the config service and the popup's controller inject.
    InstallRegistry(container, Assets::LoadConfig(SoloBasicEventConfig::AssetPath));
    InstallRegistry(container, Assets::LoadConfig(SoloBasicEventConfigRewardSprites::AssetPath));
    InstallService<SoloBasicEventScoreService>(container);

    InstallSoloEventController(container);
    InstallSoloEventWidget(container);
}

REGISTER_INSTALLER(Features, SoloBasicEventInstaller, StarBoxInstaller);

}
