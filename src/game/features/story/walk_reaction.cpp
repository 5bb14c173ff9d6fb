/*
 * Plays or skips a character's walk to a named rail vertex: Animate follows a path from the
 * current vertex, SetState puts the character there directly, and both resolve the name through
 * FindDestination.
 */
#include "game/features/story/walk_reaction.h"

#include "kits/storyteller/rail_mesh.h"

namespace Pelagrin::Game::Features::Story {

using namespace Components::Character;

REGISTER_TYPE(WalkReaction);

// Callers check the character first, as it is dereferenced here. A character without a rail mesh
// ends in the same throw as an unknown name.
Vertex* WalkReactionAnimator::FindDestination(const WalkReaction& reaction) {
    const std::shared_ptr<const RailMesh> mesh = reaction.Character()->GetRailMesh();
    Vertex* vertex = mesh ? mesh->FindVertex(reaction.Destination()) : nullptr;
    if (!vertex)
        throw std::runtime_error("Cannot find vertex named " + reaction.Destination());
    return vertex;
}

Task<> WalkReactionAnimator::Animate(Ref<WalkReaction> reaction, CancellationToken token) {
    // Gone with its stage's scene (the stage was left as its quest played on): there is no one to walk.
    if (!reaction->Character())
        co_return;
    CharacterComponent& character = *reaction->Character();
    Vertex* destination = FindDestination(*reaction);
    const Ref<FollowPathBehaviour> walk =
        SetFollowPathBehaviour(character, character.Pathfinder().Search(character.CurrentVertex, destination));
    co_await FinishWalk(walk, std::move(token));
}

void WalkReactionAnimator::SetState(Ref<WalkReaction> reaction, bool passed) {
    // Tested before the lookup, so a walk still to come doesn't throw over a bad name.
    if (!passed || !reaction->Character())
        return;
    SetIdleBehaviour(*reaction->Character(), {}, FindDestination(*reaction), Facing::Any);
}

}
