#pragma once

#include "core/sound/sound_service.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/field_discharge.h"

namespace Mahjong::Effects {
class BoomerangEffect;
}

namespace Mahjong::Boosters {

/// Knocks the row's last tiles, up to three, to the return places.
class BoomerangController : public virtual Object {
public:
    /// As the tiles leave the row, in its order.
    Event<std::vector<ChipInfo>> OnReturn;

    bool CanActive() const;
    Task<BoosterOutcome> Execute();

private:
    Task<> MoveInPool(std::vector<Game::ChipToMove> places);
    Task<> RestoreLayers(std::vector<Game::ChipToMove> places);

    Inject<IFieldManager> _fieldManager;
    Inject<IChipCollector> _chipCollector;
    Inject<Game::FieldDischarge> _fieldDischarge;
    Inject<Effects::BoomerangEffect> _effect;
};

/// Frees the slot row. It also serves the last chance.
class BoomerangBooster : public IBooster {
public:
    bool CanActivate() const override { return _controller->CanActive(); }
    API::BoosterType BoosterType() const override { return BoosterType::Boomerang; }
    Task<BoosterOutcome> Activate(CancellationToken ct) override;

private:
    Inject<BoomerangController> _controller;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

}
