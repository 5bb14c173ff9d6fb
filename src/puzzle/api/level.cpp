/*
 * Reads level documents, makes tile identities and picks the options of a mechanic. Parse checks
 * the raw JSON before converting it, because the converted record no longer shows which members
 * were absent.
 */
#include "puzzle/api/level.h"

#include "runtime/format.h"
#include "runtime/random.h"

namespace Mahjong::API {

CardGUID CardGUID::CreateRandom() {
    const uint64_t high = Random::Shared().NextBits();
    const uint64_t low = Random::Shared().NextBits();
    std::string text = Format("{0:x16}{1:x16}", high, low);
    // The positions count the dashes already inserted, so they must go upwards: 32 digits become
    // groups of 8, 4, 4, 4 and 12.
    for (size_t dash : {8, 13, 18, 23})
        text.insert(dash, 1, '-');
    return {text};
}

// The pointer aims into this object and must not outlive it. A mechanic without a case gives null,
// so a new one with options needs a case here.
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

namespace {

/// A missing member reads as its default, which would put such a tile in the middle of the board without a word.
void RefuseTilesWithoutPlace(const Json& document) {
    const Json* stages = document.IsObject() ? document.Find("Stages") : nullptr;
    // Other shapes are passed over and left to the conversion that follows in Parse.
    if (!stages || !stages->IsArray())
        return;
    for (const Json& stage : stages->Items()) {
        const Json* level = stage.IsObject() ? stage.Find("Level") : nullptr;
        const Json* tiles = level && level->IsObject() ? level->Find("chipsLocations") : nullptr;
        if (!tiles || !tiles->IsArray())
            continue;
        for (const Json& tile : tiles->Items()) {
            if (!tile.IsObject())
                throw JsonError("a tile is not an object", tile.Line());
            // Only presence counts: a tile placed at zero on purpose passes.
            if (!tile.Find("Position"))
                throw JsonError("a tile has no Position", tile.Line());
        }
    }
}

}

Ref<MahjongLevel> MahjongLevel::Parse(std::string_view text) {
    const Json document = Json::Parse(text);
    RefuseTilesWithoutPlace(document);
    // An empty reference becomes an error, so callers get a level or an exception, not null.
    if (auto level = FromJson<Ref<MahjongLevel>>(document))
        return level;
    throw JsonError("expected a level");
}

}
