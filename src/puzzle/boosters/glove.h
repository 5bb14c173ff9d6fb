#pragma once

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/field_discharge.h"

namespace Mahjong::Effects {
class UndoEffect;
}

namespace Mahjong::Boosters {

/// Carries one tile from the slot row to a return place.
class GloveController : public virtual Object {
public:
    static constexpr int COLLECTOR_LAYER = MahjongConst::Layers::COLLECTOR;
    static constexpr int UPPER_LAYER = MahjongConst::Layers::FLYING;
    static constexpr float SCALE_IN_AIR = 1.2f;

    /// As the tile leaves the row.
    Event<ChipInfo> OnReturn;

    bool CanActive() const;
    /// Reserves a place for the tile that was added last, the middle one first.
    std::optional<Game::ChipToMove> GloveTake();
    Task<> Active(ChipInfo chipInfo);

private:
    Task<> Carry(Handle<IChip> chip, Vec2 target);
    Task<> DropEffect(Handle<IChip> chip);

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Effects::UndoEffect> _undoEffect;
    Inject<IFieldManager> _fieldManager;
    Inject<IChipCollector> _chipCollector;
    Inject<Game::FieldDischarge> _fieldDischarge;
};

/// Undoes the last move.
class GloveBooster : public IBooster {
public:
    bool CanActivate() const override { return _controller->CanActive(); }
    API::BoosterType BoosterType() const override { return BoosterType::Glove; }
    Task<BoosterOutcome> Activate(CancellationToken ct) override;

private:
    Inject<GloveController> _controller;
    Inject<IChipCollector> _chipCollector;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

}
