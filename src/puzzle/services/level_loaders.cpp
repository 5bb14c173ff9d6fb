/*
 * Reads a level's text from assets and parses it, or passes another loader's level through
 * LevelModifyRule with a coefficient.
 */
#include "puzzle/services/level_loaders.h"

#include "engine/assets/assets.h"
#include "puzzle/builder/level_rules.h"

namespace Mahjong::Services {

Task<Ref<MahjongLevel>> LevelResourceLoader::Load() {
    co_return MahjongLevel::Parse(Assets::ReadText(_levelMeta.Path));
}

Task<Ref<MahjongLevel>> LevelModifyLoader::Load() {
    co_return Builder::LevelModifyRule(co_await _other->Load(), _coefficient).Modify();
}

}
