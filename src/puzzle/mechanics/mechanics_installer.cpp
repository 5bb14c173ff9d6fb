#include "puzzle/mechanics/mechanics_installer.h"

#include "core/extensions/container_extensions.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/mechanic_action.h"
#include "puzzle/mechanics/mechanics_controller.h"
#include "puzzle/mechanics/mechanics_vibration.h"

namespace Mahjong::Mechanics {

namespace {

void InstallServices(Container& container) {
    InstallService<MechanicsVibration>(container);
    InstallService<BoosterAwaiterService>(container);
    InstallService<MahjongHookController>(container);
    InstallService<MechanicsController>(container);
}

void InstallActions(Container& container) {
    InstallService<AutoActionCreator>(container);
    InstallService<MechanicsActionComposite>(container);
}

}

void MechanicsInstaller::Install(Container& container) {
    InstallServices(container);
    InstallActions(container);
}

}
