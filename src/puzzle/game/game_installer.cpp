/*
 * Registers what a session needs to play: services that stand alone, and parts bound to the scene.
 * The slot row comes from a rule for the return stacks, one for the collector and a scene
 * component for its view. Boosters are registered as services, while their effects are tied to the
 * scene's root.
 */
#include "puzzle/game/game_installer.h"

#include "core/extensions/container_extensions.h"
#include "puzzle/boosters/bomb.h"
#include "puzzle/boosters/boomerang.h"
#include "puzzle/boosters/boosters_manager.h"
#include "puzzle/boosters/glove.h"
#include "puzzle/boosters/shuffle.h"
#include "puzzle/effects/return_effects.h"
#include "puzzle/entry_point/session_installer.h"
#include "puzzle/game/game_mode.h"
#include "puzzle/game/input.h"
#include "puzzle/game/slots_view.h"

namespace Mahjong::Game {

namespace {

void InstallSlotRow(Container& container, Node& sceneRoot) {
    // The order of the children matters: a child's index is the column of its stack.
    // FieldDischarge reads three columns, so three children are needed.
    const std::vector<Ref<Node>>& places = sceneRoot.Find("ReturnPlaces")->Children();
    InstallRule<FieldDischarge>(container, std::vector<Handle<Node>>(places.begin(), places.end()));
    InstallRule<ChipCollector>(container);
    // The collector's constructor already asks the slots view for its points, so the collector
    // cannot be built without a view.
    InstallSceneComponent<SlotsView>(container, sceneRoot);
}

void InstallBoosters(Container& container, Node& sceneRoot) {
    InstallService<Boosters::BoostersManager>(container);
    InstallService<Boosters::GloveBooster>(container);
    InstallService<Boosters::GloveController>(container);
    InstallService<Boosters::BoomerangBooster>(container);
    InstallService<Boosters::BoomerangController>(container);
    InstallService<Boosters::ShuffleBooster>(container);
    InstallService<Boosters::BombBooster>(container);

    // These are given the scene's root, unlike the boosters above, which need only the container.
    InstallSceneComponent<Effects::UndoEffect>(container, sceneRoot);
    InstallSceneComponent<Effects::BoomerangEffect>(container, sceneRoot);
    InstallSceneComponent<Effects::ShuffleEffect>(container, sceneRoot);
    InstallSceneComponent<Effects::BombEffectController>(container, sceneRoot);
}

}

void GameInstaller::Install(Container& container, Node& sceneRoot) {
    InstallService<MahjongActionService>(container);
    InstallService<MahjongInput>(container);
    InstallService<GameModeFactory>(container);
    InstallSlotRow(container, sceneRoot);
    InstallBoosters(container, sceneRoot);
}

}
