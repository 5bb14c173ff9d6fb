/*
 * Keeps the table from stage type to the function that makes its player, and checks a stage's
 * characters for load faults. Players add themselves during static initialization through the
 * macro; Make looks them up later.
 */
#include "game/features/story/stage_gameplay.h"

#include "engine/scene/scenes.h"
#include "kits/storyteller/character_component.h"
#include "runtime/format.h"

#include <map>
#include <stdexcept>

namespace Pelagrin::Game::Features::Story {

namespace {

// A local static is built on first use, so registrations from other source files work in whatever
// order their statics are initialized.
std::map<Core::Data::StageType, StageGameplayRegistry::Maker>& Registrations() {
    static std::map<Core::Data::StageType, StageGameplayRegistry::Maker> registrations;
    return registrations;
}

}

void CheckStageCharacters() {
    using Components::Character::CharacterComponent;
    for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::All)) {
        for (const std::string* fault : {&character->m_dataAsset.Fault, &character->m_railMeshAsset.Fault}) {
            if (!fault->empty())
                throw std::runtime_error(
                    Format("The character {0} can't play the stage: {1}", character->GetNode().Name(), *fault));
        }
    }
}

bool StageGameplayRegistry::Add(Core::Data::StageType type, Maker make) {
    // emplace leaves an existing entry alone, so a duplicate is reported and doesn't replace the
    // first player.
    if (!Registrations().emplace(type, make).second)
        throw std::logic_error(Format("Two players are registered for {0} stages.", ToString(type)));
    return true;
}

// Passing the returned value back in restores the earlier state, including none, which erases the
// entry.
StageGameplayRegistry::Maker StageGameplayRegistry::Replace(Core::Data::StageType type, Maker make) {
    const Maker replaced = Registrations().contains(type) ? Registrations().at(type) : nullptr;
    if (make)
        Registrations()[type] = make;
    else
        Registrations().erase(type);
    return replaced;
}

Ref<IStageGameplay> StageGameplayRegistry::Make(Core::Data::StageType type, const Object& owner) {
    const auto found = Registrations().find(type);
    return found == Registrations().end() ? nullptr : found->second(owner);
}

}
