/*
 * Declares the three calculators that turn a finished level into reward entries, all behind one
 * interface. Each draws its base amounts from an injected service, and those services are merely
 * declared ahead here, so that including this header does not pull in theirs.
 */
#pragma once

#include "puzzle/api/result_calculation.h"
#include "runtime/inject.h"

namespace Mahjong::API {
class IMahjongConfigService;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
}
namespace Pelagrin::Game::Features::StarBox {
class IStarBoxConfigService;
}

/// Each overwrites its entry of the result, so that running again never adds up.
namespace Pelagrin::Game::Features {

class MoneyRewardCalculator final : public ::Mahjong::API::IRewardCalculator {
public:
    // The model is const, yet the result goes back through it by SetEntity; there is no return
    // value to pass on.
    void CalculateResult(const ::Mahjong::API::ResultCalculation& model) override;

private:
    Inject<::Mahjong::API::IMahjongConfigService> _mahjongConfigService;
};

class EnergyRewardCalculator final : public ::Mahjong::API::IRewardCalculator {
public:
    void CalculateResult(const ::Mahjong::API::ResultCalculation& model) override;

private:
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
};

class StarBoxRewardCalculator final : public ::Mahjong::API::IRewardCalculator {
public:
    void CalculateResult(const ::Mahjong::API::ResultCalculation& model) override;

private:
    Inject<StarBox::IStarBoxConfigService> _starBoxConfigService;
};

}
