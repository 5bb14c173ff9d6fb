#pragma once

#include "engine/scene/component.h"
#include "puzzle/chip/chip.h"

namespace Pelagrin::Core::PoolSystem {
class IPoolSystem;
}

namespace Mahjong::Field {
class IMahjongRoot;
}

namespace Mahjong::Chip {

/// The splinters of a tile that is destroyed, and the dust of one that the glove puts down.
class ChipParticleEmitter : public Component {
public:
    static constexpr const char* DEMOLISH_KEY = "chip_demolish_effect";
    static constexpr const char* UNDO_KEY = "chip_undo_effect";

    void PlayUndoDrop();

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _destroyed.Dispose(); }
    void Play(const char* key, int sortingOrder);

    Inject<Field::IMahjongRoot> _root;
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    Subscription _destroyed;
};

}
