/*
 * Fills one container with what the mechanics need, in four groups: blocker factories, shared
 * services, the slot mechanics and the mechanic actions. Install is the single entry, and the
 * helpers keep no state of their own, so all that they register lives in the container it is
 * given. The slot group also loads two configs while it runs, so those assets must be readable at
 * install time.
 */
#include "puzzle/mechanics/mechanics_installer.h"

#include "core/extensions/container_extensions.h"
#include "engine/assets/assets.h"
#include "puzzle/mechanics/action_effect_provider.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/fireworks/firework_action.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/mechanic_action.h"
#include "puzzle/mechanics/mechanics_controller.h"
#include "puzzle/mechanics/mechanics_vibration.h"
#include "puzzle/mechanics/slots/collect_mechanic_handler.h"
#include "puzzle/mechanics/slots/mechanic_slot.h"
#include "puzzle/mechanics/views/debris.h"

namespace Mahjong::Mechanics {

namespace {

void InstallFactory(Container& container) {
    InstallService<BlockerControllerFactory>(container);
    InstallService<BlockerCreatorProvider>(container);
    InstallService<ActionEffectProvider>(container);
    InstallService<BlockersViewFactory>(container);
    InstallService<BlockerFactory>(container);
}

void InstallServices(Container& container) {
    InstallService<BlockersLocator>(container);
    InstallService<BlockerCreatorComposite>(container);
    InstallService<BlockerDebris>(container);
    InstallService<MechanicsVibration>(container);
    InstallService<BoosterAwaiterService>(container);
    InstallService<MahjongHookController>(container);
    InstallService<MechanicsController>(container);
}

void InstallSlots(Container& container) {
    // Both registries go into the same container as the factories below. MechanicSlotFactory
    // injects a view config and reads it in its constructor, while SlotsControllerFactory asks its
    // filter provider only when it creates a mechanic that counts tiles.
    InstallRegistry(container, Assets::LoadConfig("puzzle/slots/views"));
    InstallRegistry(container, Assets::LoadConfig("puzzle/slots/filters"));
    InstallService<MechanicSlotFactory>(container);
    InstallService<SlotsControllerFactory>(container);
    InstallService<CollectMechanicHandler>(container);
}

void InstallActions(Container& container) {
    // Bound by its interface, so it is resolved as one of the mechanic observers.
    container.Bind<FireworkAction>().As<IMechanicObserver>();
    InstallService<AutoActionCreator>(container);
    InstallService<MechanicsActionComposite>(container);
}

}

void MechanicsInstaller::Install(Container& container) {
    InstallFactory(container);
    InstallServices(container);
    InstallSlots(container);
    InstallActions(container);
}

}
