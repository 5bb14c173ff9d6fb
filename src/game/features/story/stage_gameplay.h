#pragma once

#include "core/data/story_types.h"
#include "runtime/cancellation.h"
#include "runtime/object.h"
#include "runtime/task.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Core::Data {
struct Stage;
struct MapperAsset;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgress;
}

namespace Pelagrin::Game::Features::Story {

/// Plays one stage of the story, once: the stage gameplay factory makes a new one for every play, and the story state
/// disposes of it when the play is over or cancelled.
class IStageGameplay : public virtual Object {
public:
    /// Completes when the stage is over; ends as cancelled when `ct` is.
    virtual Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) = 0;
    virtual void Dispose() = 0;
};

/// A component of a stage's scene that takes its look from the saved progress before the stage's play begins.
class IStageElement : public virtual Object {
public:
    virtual void RestoreStatus(Ref<ProgressSystem::IStoryRoadmapProgress> progress,
                               Ref<Core::Data::MapperAsset> mapperAsset) = 0;
};

/// Refuses a stage whose characters were loaded without their definition or rails: its first walk would stop its play
/// halfway. Says which file is at fault.
void CheckStageCharacters();

/// Which player plays which kind of stage. Each player registers itself beside its class:
/// `REGISTER_STAGE_GAMEPLAY(Building, BuildingGameplay);`. A kind with no player is played by none: the story state
/// logs it and passes over the stage.
class StageGameplayRegistry {
public:
    using Maker = Ref<IStageGameplay> (*)(const Object& owner);

    static bool Add(Core::Data::StageType type, Maker make);
    /// For tests: puts another player in, or none, and answers the one it replaces.
    static Maker Replace(Core::Data::StageType type, Maker make);
    /// None for a kind that has no player; `owner` makes it in its own scope.
    static Ref<IStageGameplay> Make(Core::Data::StageType type, const Object& owner);
};

}

#define REGISTER_STAGE_GAMEPLAY(Type, Player)                                                                          \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registeredStageGameplay, __COUNTER__) =                           \
        ::Pelagrin::Game::Features::Story::StageGameplayRegistry::Add(                                                 \
            ::Pelagrin::Core::Data::StageType::Type, [](const ::Pelagrin::Object& owner) {                             \
                return ::Pelagrin::Ref<::Pelagrin::Game::Features::Story::IStageGameplay>(owner.New<Player>());        \
            })
