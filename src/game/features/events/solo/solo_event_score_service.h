#pragma once

#include "game/features/events/solo/solo_event_config.h"
#include "puzzle/api/game_services.h"

namespace Mahjong::API {
class ILevelsProgress;
class IMultiplierConfigService;
}

namespace Pelagrin::Game::Features::Events {

/// How many event items a finished level earns: the creatures caught on the slot row under the kind's key, or, for a
/// kind with rewards by attempt, the reward of the attempt on which the level was won.
class SoloBasicEventScoreService final : public ::Mahjong::API::ISoloBasicEventScoreService {
public:
    using SessionResult = ::Mahjong::API::SessionResult;

    int GetScore(const SessionResult& sessionResult) override;
    int Score(Core::Data::EventId kind, const SessionResult& sessionResult, bool attemptUnderWay) override;
    Core::Data::EventId StoredKind() const override;
    std::string InfoBlockOf(Core::Data::EventId kind) const override;

private:
    bool IsEventAvailable(Core::Data::EventId kind) const;
    /// The reward of the attempt's row, times the level's multiplier.
    int AttemptScore(const EventConfig& kind, const SessionResult& sessionResult, bool attemptUnderWay) const;

    Inject<::Mahjong::API::ILevelsProgress> _levelsProgress;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<::Mahjong::API::IMultiplierConfigService> _multiplierConfigService;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
    Inject<SoloBasicEventConfig> _kinds;
};

}
