/*
 * Registers the settings classes for the opening and for tile effects.
 */
#include "puzzle/configs/effect_configs.h"

namespace Mahjong::Configs {

REGISTER_TYPE(OpeningEffectConfig);
REGISTER_TYPE(ChipEffectsConfig);

}
