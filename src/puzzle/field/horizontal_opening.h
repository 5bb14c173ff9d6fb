#pragma once

#include "puzzle/configs/effect_configs.h"
#include "puzzle/field/opening_effect.h"
#include "runtime/inject.h"

namespace Mahjong::Field {

/// The tiles fly in layer by layer, the even layers from one side and the odd ones from the other.
class HorizontalOpening : public IOpeningEffect {
public:
    Task<> Play(Ref<IField> field, CancellationToken ct) override;

private:
    static float GetDirection(int layer) { return layer % 2 == 0 ? 1 : -1; }
    void MakeScattering(const ChipList& chips) const;
    /// Where the tiles of the even layers start from their places: the configured offset, or as far as the edge of
    /// what the camera sees.
    Vec2 ScatterOffset(const ChipList& chips) const;
    Task<> PlayInternal(ChipList chips, CancellationToken ct);

    Inject<Configs::OpeningEffectConfig> _config;
    const Configs::HorizontalSettings _settings = _config->Horizontal;
};

}
