#pragma once

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "puzzle/api/booster_type.h"

namespace Mahjong::Configs {

struct HorizontalSettings {
    /// The opening is nearly over once more than this share of the tiles has landed.
    float PreEndRatio = 0;
    /// How far from its place a tile starts.
    Vec2 Offset;
    float DelayGeneralTime = 0.6f;
    float MoveTime = 0.5f;
    /// For each layer.
    float DelayTime = 0.13f;
    FIELDS(PreEndRatio, Offset, DelayGeneralTime, MoveTime, DelayTime);
};

class OpeningEffectConfig : public virtual Object {
public:
    HorizontalSettings Horizontal;
    FIELDS(Horizontal);
};

class ChipEffectsConfig : public virtual Object {
public:
    /// For the faces of coin tiles.
    Material ShinyMaterial;
    FIELDS(ShinyMaterial);
};

}
