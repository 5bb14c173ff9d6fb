#pragma once

#include "game/features/events/solo/solo_event_config.h"
#include "puzzle/api/game_services.h"

namespace Mahjong::API {
class ILevelsProgress;
class IMultiplierConfigService;
}

namespace Pelagrin::Game::Features::Events {

/// How many event items a finished level earns: the creatures caught on the slot row, or, for the ducks and the
/// cars, a reward by the attempt on which the level was won.
class SoloBasicEventScoreService final : public ::Mahjong::API::ISoloBasicEventScoreService {
public:
    using SessionResult = ::Mahjong::API::SessionResult;

    SoloBasicEventScoreService(Ref<RubberDucksEventConfig> rubberDucksEventConfig,
                               Ref<CarCollectionEventConfig> carCollectionEventConfig)
        : _rubberDucksEventConfig(std::move(rubberDucksEventConfig)),
          _carCollectionEventConfig(std::move(carCollectionEventConfig)) {}

    int GetScore(const SessionResult& sessionResult) override;
    int GetZurIvidScore(const SessionResult& sessionResult) override;
    int GetRoziRaduScore(const SessionResult& sessionResult) override;
    int GetRodevuVeriScore(const SessionResult& sessionResult) override;
    int GetRidadeRovivScore(const SessionResult& sessionResult) override;
    int GetVovozeDivudScore(const SessionResult& sessionResult) override;
    int GetVadeziruRadScore(const SessionResult& sessionResult) override;
    int GetRubberDuckScore(const SessionResult& sessionResult, bool tempAttempt) override;
    int GetCarCollectionScore(const SessionResult& sessionResult, bool tempAttempt) override;

private:
    bool IsEventAvailable(Core::Data::EventId kind) const;
    int EntityScore(Core::Data::EventId kind, const SessionResult& sessionResult) const;
    /// The reward of the row of the attempt, by `rewardOf`, times the level's multiplier.
    template <class Row>
    int AttemptScore(Core::Data::EventId kind, const std::vector<Row>& rows, int Row::* reward,
                     const SessionResult& sessionResult, bool tempAttempt) const;

    Inject<::Mahjong::API::ILevelsProgress> _levelsProgress;
    Ref<RubberDucksEventConfig> _rubberDucksEventConfig;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<::Mahjong::API::IMultiplierConfigService> _multiplierConfigService;
    Ref<CarCollectionEventConfig> _carCollectionEventConfig;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

}
