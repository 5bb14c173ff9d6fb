#pragma once

#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/result_calculation.h"
#include "runtime/container.h"

namespace Mahjong::Effects {
class BombEffectController;
}
namespace Mahjong::Game {
class IChipCollector;
}
namespace Mahjong::Mechanics {
class ISlotsMechanic;
}

namespace Mahjong::Services {

/// Counts what the player collects in a session: triplets and bombed tiles by their look, and creatures.
class EntityCollectorObserver : public IInitializable {
public:
    using Counts = OrderedMap<std::string, int>;

    void Initialize() override;

    const Counts& Get() const { return _result; }
    Counts GetAndClear() { return std::exchange(_result, {}); }
    void AddCount(const std::string& name, int count) { _result[name.empty() ? "empty" : name] += count; }

private:
    Inject<Game::IChipCollector> _chipCollector;
    Inject<Effects::BombEffectController> _bomb;
    Inject<Mechanics::ISlotsMechanic> _slotsMechanic;
    Counts _result;
};

/// Each thing collected is added once, however often the result is calculated.
class EntityRewardCalculator : public IRewardCalculator {
public:
    void CalculateResult(const ResultCalculation& model) override;

private:
    Inject<EntityCollectorObserver> _observer;
};

class SessionResultCalculator : public ISessionResultCalculator {
public:
    void CalculateResult(Ref<SessionResult> sessionResult) override;

private:
    Inject<Container> _diContainer;
    Inject<IMultiplierConfigService> _multiplierService;
};

}
