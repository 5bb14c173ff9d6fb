#include "puzzle/game/game_installer.h"

#include "core/extensions/container_extensions.h"
#include "puzzle/boosters/bomb.h"
#include "puzzle/boosters/boomerang.h"
#include "puzzle/boosters/boosters_manager.h"
#include "puzzle/boosters/glove.h"
#include "puzzle/boosters/shuffle.h"
#include "puzzle/effects/return_effects.h"
#include "puzzle/game/game_mode.h"
#include "puzzle/game/input.h"
#include "puzzle/game/slots_view.h"

namespace Mahjong::Game {

namespace {

template <class T>
void InstallComponent(Container& container, const Node& sceneRoot) {
    container.BindInstance(sceneRoot.GetComponentInChildren<T>(Search::All));
}

void InstallSlotRow(Container& container, const Node& sceneRoot) {
    const std::vector<Ref<Node>>& places = sceneRoot.Find("ReturnPlaces")->Children();
    InstallRule<FieldDischarge>(container, std::vector<Handle<Node>>(places.begin(), places.end()));
    InstallRule<ChipCollector>(container);
    InstallComponent<SlotsView>(container, sceneRoot);
}

void InstallBoosters(Container& container, const Node& sceneRoot) {
    InstallService<Boosters::BoostersManager>(container);
    InstallService<Boosters::GloveBooster>(container);
    InstallService<Boosters::GloveController>(container);
    InstallService<Boosters::BoomerangBooster>(container);
    InstallService<Boosters::BoomerangController>(container);
    InstallService<Boosters::ShuffleBooster>(container);
    InstallService<Boosters::BombBooster>(container);

    InstallComponent<Effects::UndoEffect>(container, sceneRoot);
    InstallComponent<Effects::BoomerangEffect>(container, sceneRoot);
    InstallComponent<Effects::ShuffleEffect>(container, sceneRoot);
    InstallComponent<Effects::BombEffectController>(container, sceneRoot);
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
