#pragma once

#include "core/sound/sound_service.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/effects/shuffle_effect.h"

namespace Mahjong::Boosters {

/// Deals the types on the field again while the tiles are in the air.
class ShuffleBooster : public IBooster {
public:
    bool CanActivate() const override { return true; }
    API::BoosterType BoosterType() const override { return BoosterType::Shuffle; }
    Task<BoosterOutcome> Activate(CancellationToken ct) override;

private:
    Task<> Regenerate(CancellationToken ct);

    Inject<Effects::ShuffleEffect> _effect;
    Inject<IFieldManager> _fieldManager;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

}
