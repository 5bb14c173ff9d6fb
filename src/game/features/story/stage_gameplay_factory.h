#pragma once

#include "game/features/story/stage_gameplay.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Story {

/// Makes the player of a stage by its kind, each in the local scope with its dependencies.
class StageGameplayFactory final : public Object {
public:
    /// A new player for every call; none for a kind that no player plays.
    Ref<IStageGameplay> MakeGameplay(const Core::Data::Stage& stage);
};

}
