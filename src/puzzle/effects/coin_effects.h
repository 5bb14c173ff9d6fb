#pragma once

#include "puzzle/field/field.h"
#include "puzzle/game/chip_info.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Effects {
class IEffectController;
class IResourceFlyController;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
}
namespace Mahjong::Configs {
class ChipEffectsConfig;
}
namespace Mahjong::Field {
class IMahjongRoot;
}
namespace Mahjong::UI {
class ICoinCounterView;
}

namespace Mahjong::Effects {

/// Has half of the uncovered coin tiles shine now and then, until it is disposed.
class CoinEffectScope : public virtual IDisposable {
public:
    explicit CoinEffectScope(Ref<IField> field) : _field(std::move(field)) { ShineLoop(); }

    void Dispose() override { _cts.Cancel(); }

private:
    Task<> ShineLoop();
    ChipList UncoveredCoins() const;
    Task<> AnimateShiny(Handle<IChip> chip);

    Inject<Configs::ChipEffectsConfig> _effectsConfig;
    Inject<Core::Effects::IEffectController> _effectController;
    Ref<IField> _field;
    CancellationSource _cts;
};

/// Flies the coins of matched triplets to the counter.
class CollectCoin : public virtual Object {
public:
    explicit CollectCoin(Handle<UI::ICoinCounterView> coinCounterView) : _coinCounterView(std::move(coinCounterView)) {}

    /// Answers what the triplet is worth.
    int AddCoins(const ChipTriplet& triplet);

private:
    void AddCoins(int count, int reward);
    void AddCoinCount(int coins);

    Inject<Field::IMahjongRoot> _root;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Handle<UI::ICoinCounterView> _coinCounterView;
};

}
