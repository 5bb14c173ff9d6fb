/*
 * Looks up a competition by its event kind.
 */
#include "game/features/events/competition_kinds.h"

#include "runtime/type_registry.h"

#include <algorithm>

namespace Pelagrin::Game::Features::Events {

REGISTER_TYPE(CompetitionKinds);

const CompetitionKind* CompetitionKinds::Find(Core::Data::EventId kind) const {
    const auto found = std::ranges::find(Kinds, kind, &CompetitionKind::EventType);
    // None finds nothing, even if an entry carries it. The pointer leads into Kinds, so changing
    // the list can invalidate it.
    return found == Kinds.end() || kind == Core::Data::EventId::None ? nullptr : &*found;
}

}
