/*
 * Looks up a stage's player by its type and passes itself as the owner.
 */
#include "game/features/story/stage_gameplay_factory.h"

#include "core/data/roadmap.h"

namespace Pelagrin::Game::Features::Story {

Ref<IStageGameplay> StageGameplayFactory::MakeGameplay(const Core::Data::Stage& stage) {
    return StageGameplayRegistry::Make(stage.Type, *this);
}

}
