/*
 * Declares the bomb booster, which joins the field, the slot row, the effect and the sound.
 */
#pragma once

#include "core/sound/sound_service.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/effects/bomb_effect.h"

namespace Mahjong::Boosters {

/// Removes up to two triplets at once.
class BombBooster : public IBooster {
public:
    BombBooster();

    bool CanActivate() const override;
    API::BoosterType BoosterType() const override { return BoosterType::Bomb; }
    Task<BoosterOutcome> Activate(CancellationToken ct) override;

private:
    Inject<IFieldManager> _fieldManager;
    // The constructor body subscribes to it, so it must be usable as soon as the members are
    // initialised.
    Inject<Effects::BombEffectController> _effect;
    Inject<IChipCollector> _chipCollector;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

}
