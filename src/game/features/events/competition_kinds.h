#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "core/resource_system/resource_type.h"
#include "engine/scene/template.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::Events {

/// All that sets one competition apart from the others: where its settings are, how a won level scores, its texts and
/// its views. Everything else the kinds share.
struct CompetitionKind {
    Core::Data::EventId EventType{};
    /// Its member of the document "competition_events_config": the goal, the rivals and the prizes.
    std::string ConfigContainer;
    /// The key under which the puzzle counts the tiles whose catch is the points. Without one, a won level scores
    /// the multiplier of its difficulty.
    std::string EntityKey;
    /// The block of the puzzle's stakes that shows what the level brings.
    std::string InfoBlock;
    /// String keys: its name (the headers, the prize's text), the started popup's text, where {0} takes the goal, and
    /// the leaderboard's info.
    std::string Title;
    std::string StartedDescription;
    std::string InfoDescription;
    /// What flies a won level's points into the button, one a point; with None the button flies them itself.
    Core::ResourceSystem::ResourceVisualType FlyIcon{};
    Template Button;
    Template StartedPopup;
    Template Leaderboard;

    FIELDS(EventType, ConfigContainer, EntityKey, InfoBlock, Title, StartedDescription, InfoDescription, FlyIcon,
           Button, StartedPopup, Leaderboard);
};

/// The competitions that can run. The order is their priority when two run at once.
class CompetitionKinds final : public Object {
public:
    static constexpr const char* AssetPath = "events/competitions/competitions";

    std::vector<CompetitionKind> Kinds;

    /// Null for a kind that is no competition.
    const CompetitionKind* Find(Core::Data::EventId kind) const;

    FIELDS(Kinds);
};

}
