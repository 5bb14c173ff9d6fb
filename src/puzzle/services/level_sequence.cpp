/*
 * Resolves the main branch's ordered GUIDs into level metadata through a map filled once from the
 * global level container.
 */
#include "puzzle/services/level_sequence.h"

#include "core/logging/log.h"
#include "runtime/random.h"

namespace Mahjong::Services {

LevelsContainer::LevelsContainer() {
    // If a GUID is listed twice, emplace keeps the first entry.
    for (const LevelMeta& level : _configProvider->Get()->GlobalLevelContainer().levelInfos)
        _cachedLevels.emplace(level.GUID, level);
}

LevelMeta LevelsContainer::Get(const std::string& guid) const {
    if (const auto level = _cachedLevels.find(guid); level != _cachedLevels.end())
        return level->second;
    Log::Mahjong::Error("Can't find level with guid: {0} \n return random", guid);
    return Random::Shared().Pick(_cachedLevels).second;
}

LevelMeta LevelSequence::Get(int levelIndex) const {
    // With 10 entries, 12 becomes 9 and -1 becomes 0. Taking the maximum last keeps an empty list
    // at 0, where at() throws instead of reading out of bounds.
    const int index = std::max(std::min(levelIndex, Count() - 1), 0);
    if (index != levelIndex)
        Log::Mahjong::Error("Index {0} out of bounds. Clamp it", index);
    return _levelsContainer->Get(_guidSequence.at(index).LevelGUID);
}

std::vector<LevelMeta> LevelSequence::Levels() const {
    std::vector<LevelMeta> levels;
    for (const LevelConfig& entry : _guidSequence)
        levels.push_back(_levelsContainer->Get(entry.LevelGUID));
    return levels;
}

Ref<ILevelSequence> LevelSequenceProvider::Get() {
    return Make<LevelSequence>(_levelsContainer, _configProvider->Get()->LevelsContainer());
}

}
