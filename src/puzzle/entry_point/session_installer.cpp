/*
 * Fills the child container of one session in a fixed order: board, parts, rewards, hooks and the
 * default answers to requests. Besides services, it binds components found in the scene object and
 * registries loaded from configs. Two things reach beyond this step: the hooks, which the session
 * later resolves and adds to the payload's own, and the request register, which the session hands
 * to those hooks.
 */
#include "puzzle/entry_point/session_installer.h"

#include "core/extensions/container_extensions.h"
#include "puzzle/api/actions.h"
#include "puzzle/api/hook_component.h"
#include "puzzle/api/register.h"
#include "puzzle/bubble_ads/bubble_ads_hook.h"
#include "puzzle/builder/field_factory.h"
#include "puzzle/field/camera_animations.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/field/horizontal_opening.h"
#include "puzzle/game/game_installer.h"
#include "puzzle/hooks/announcement_hooks.h"
#include "puzzle/hooks/multi_touch_hook.h"
#include "puzzle/hooks/super_slot_hook.h"
#include "puzzle/mechanics/mechanics_installer.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/services/level_observers.h"
#include "puzzle/services/session_rewards.h"
#include "puzzle/tutorial/tutorial_installer.h"
#include "puzzle/ui/ui_installer.h"

namespace Mahjong::EntryPoint {

namespace {

void InstallBoard(Container& container, Node& scene) {
    // Nothing has been bound in this container yet, so the root has to come from a parent
    // container. It outlives the session, and is therefore pointed at this scene's component each
    // time.
    container.Resolve<IMahjongRoot>()->Set(*scene.GetComponentInChildren<MahjongRoot>(Search::All));

    InstallService<IMahjongActionProvider>(container);
    InstallService<Builder::FieldFactory>(container);
    InstallService<Builder::ChipPoolFactory>(container);
    InstallService<HorizontalOpening>(container);
    InstallService<FieldManager>(container);
    InstallService<MahjongDependencyManager>(container);
    InstallService<ResponseProvider>(container);

    // Not created like the services above but taken from the scene. A scene without the component
    // throws here, before anything is injected.
    InstallSceneComponent<CameraAnimations>(container, scene);
    // Installed again for each session, while the chip types and the booster collection come from
    // the local container and are shared.
    InstallRegistry(container, Assets::LoadConfig("puzzle/board/opening"));
    InstallRegistry(container, Assets::LoadConfig("puzzle/board/chip_effects"));
}

/// One line for each part of the puzzle. A part that answers requests registers itself in `IMahjongRegister` here too.
void InstallParts(Container& container, Node& scene) {
    Game::GameInstaller::Install(container, scene);

    Mechanics::MechanicsInstaller::Install(container);

    UI::UIInstaller::Install(container, scene);

    Tutorial::TutorialInstaller::Install(container);
    InstallService<BubbleAds::BubbleAdsHook>(container);
}

void InstallRewards(Container& container) {
    InstallService<Services::EntityCollectorObserver>(container);
    InstallService<Services::SessionResultCalculator>(container);
    InstallService<Services::EntityRewardCalculator>(container);
}

void InstallHooks(Container& container, Node& scene) {
    InstallService<Hooks::MultiTouchHook>(container);
    InstallService<Hooks::SuperSlotBoosterHook>(container);
    InstallService<Hooks::MahjongOpenNewElementHook>(container);
    InstallService<Hooks::MahjongOpenBoosterHook>(container);
    // Hooks placed in the scene are bound as `IAPIHook` alone, however many there are, or none.
    // The session resolves them all by that interface, so a new one in the scene needs no line
    // here. They are injected later, together with the scene's other components.
    for (const Handle<APIHookBaseMono>& hook : scene.GetComponentsInChildren<APIHookBaseMono>(Search::All))
        container.BindInstance(hook).As<IAPIHook>();
}

/// The answers that hold until the game's overrides replace them, when the session starts.
void InstallRequests(Container& container) {
    // The register must have been bound by an earlier step. The answers are put into it directly,
    // before the session passes it to the hooks through `RegisterDependency`.
    const Ref<IMahjongRegister> requests = container.Resolve<IMahjongRegister>();
    requests->Register<IMahjongBuyRequest>(container.New<Mock::MockBuyRequest>());
    requests->Register<IOpenShopRequest>(container.New<Mock::MockOpenShopRequest>());
    requests->Register<IMahjongShowCoinsRequest>(container.New<Mock::MockShowCoinsRequest>());
    requests->Register<IMahjongBuyHealthRequest>(container.New<Mock::MockBuyHealthRequest>());
    requests->Register<IMahjongBuyBoosterRequest>(container.New<Mock::MockBuyBoosterRequest>());
    // The one request in this list that is answered by the puzzle's own services and not by a
    // mock.
    requests->Register<IMahjongLevelNumberRequest>(container.New<Services::LevelNumberResponse>());
    requests->Register<IHealthAvailableRequest>(container.New<Mock::MockHealthAvailableRequest>());
    requests->Register<IComebackOfferRequest>(container.New<Mock::MockComebackOfferRequest>());
    requests->Register<IMahjongMegaBoosterRequest>(container.New<Mock::MockMahjongMegaBoosterRequest>());
}

}

// Runs before the scene's components are injected, because they draw on these bindings. The
// requests need the register, so they cannot move ahead of the step that binds it.
void MahjongSessionInstaller::Install(Container& container, Node& scene) {
    InstallBoard(container, scene);
    InstallParts(container, scene);
    InstallRewards(container);
    InstallHooks(container, scene);
    InstallRequests(container);
}

}
