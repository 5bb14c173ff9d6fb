#pragma once

#include "core/resource_system/resource_case.h"

#include <string>
#include <vector>

/// What the competitions tell one another. The first seven are heard inside the call that fires them, the rest on the
/// next tick.
namespace Pelagrin::Game::Features::Events::CompetitionEventSignals {

/// A result was claimed, or a competition was closed.
struct EventClosed {};
struct ClaimClicked {};
/// A button's countdown has run out.
struct EventManualClosed {};
struct EventResourceFlyCompleted {};
struct AddPointDebug {};
struct CloseEventDebug {};
struct LeaderboardStageDebug {};

struct CompetitionEnded {
    std::string CompetitionId;
};
struct LeaderboardOpened {};
struct CompetitionReward {
    std::vector<Core::ResourceSystem::ResourceCase> ResourceCases;
    std::string CompetitionId;
    int LeaderboardPlace = 0;
};
struct CompetitionStarted {};
/// The start reward was given.
struct CompetitionActivated {};

}
