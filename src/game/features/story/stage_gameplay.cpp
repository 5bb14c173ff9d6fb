#include "game/features/story/stage_gameplay.h"

#include "runtime/format.h"

#include <map>
#include <stdexcept>

namespace Pelagrin::Game::Features::Story {

namespace {

std::map<Core::Data::StageType, StageGameplayRegistry::Maker>& Registrations() {
    static std::map<Core::Data::StageType, StageGameplayRegistry::Maker> registrations;
    return registrations;
}

}

bool StageGameplayRegistry::Add(Core::Data::StageType type, Maker make) {
    if (!Registrations().emplace(type, make).second)
        throw std::logic_error(Format("Two players are registered for {0} stages.", ToString(type)));
    return true;
}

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
