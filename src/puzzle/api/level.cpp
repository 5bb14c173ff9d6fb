#include "puzzle/api/level.h"

#include "runtime/format.h"
#include "runtime/random.h"

namespace Mahjong::API {

CardGUID CardGUID::CreateRandom() {
    const uint64_t high = Random::Shared().NextBits();
    const uint64_t low = Random::Shared().NextBits();
    std::string text = Format("{0:x16}{1:x16}", high, low);
    for (size_t dash : {8, 13, 18, 23})
        text.insert(dash, 1, '-');
    return {text};
}

const GuidOptions* MechanicsOptions::GetOptions(MechanicsTypes mechanic) const {
    switch (mechanic) {
    case MechanicsTypes::Ice:
        return &IceOptions;
    case MechanicsTypes::QuestionBox:
        return &QuestionBoxOptions;
    case MechanicsTypes::Gull:
        return &GullOptions;
    case MechanicsTypes::Grass:
        return &GrassOptions;
    case MechanicsTypes::Stone:
        return &StoneOptions;
    case MechanicsTypes::Jelly:
        return &JellyOptions;
    case MechanicsTypes::Clouds:
        return &CloudOptions;
    default:
        return nullptr;
    }
}

Ref<MahjongLevel> MahjongLevel::Parse(std::string_view text) {
    if (auto level = FromJsonText<Ref<MahjongLevel>>(text))
        return level;
    throw JsonError("expected a level");
}

}
