#pragma once

#include "kits/building/reactions.h"
#include "kits/storyteller/character_component.h"

namespace Pelagrin::Game::Features::Story {

/// A story character walks along its rail mesh to a named vertex.
class WalkReaction final : public Vantrel::Building::IReactionPayload {
public:
    WalkReaction() = default;
    WalkReaction(Handle<Components::Character::CharacterComponent> character, std::string destination)
        : m_character(std::move(character)), m_destination(std::move(destination)) {}

    const Handle<Components::Character::CharacterComponent>& Character() const { return m_character; }
    const std::string& Destination() const { return m_destination; }

private:
    Handle<Components::Character::CharacterComponent> m_character;
    std::string m_destination;

    FIELDS(m_character, m_destination);
};

class WalkReactionAnimator final : public Vantrel::Building::ReactionAnimatorBase<WalkReaction> {
protected:
    /// Ends when the walk reaches its exit time, where the character stands idle on the destination.
    Task<> Animate(Ref<WalkReaction> reaction, CancellationToken token) override;
    /// A passed walk puts the character on its destination at once; one still to come leaves it where it stands.
    void SetState(Ref<WalkReaction> reaction, bool passed) override;

private:
    /// Throws "Cannot find vertex named …" for a name that the character's rail mesh lacks.
    static Components::Character::Vertex* FindDestination(const WalkReaction& reaction);
};

}
