#pragma once

#include "puzzle/api/level_services.h"
#include "puzzle/configs/version_config.h"

namespace Mahjong::Services {

class LevelsContainer : public ILevelsContainer {
public:
    LevelsContainer();

    /// An unknown identity logs an error and gives any level.
    LevelMeta Get(const std::string& guid) const override;

private:
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    std::map<std::string, LevelMeta> _cachedLevels;
};

/// The main branch's levels, in play order.
class LevelSequence : public ILevelSequence {
public:
    LevelSequence(Ref<ILevelsContainer> levelsContainer, const LocalLevelContainer& sequence)
        : _levelsContainer(std::move(levelsContainer)), _guidSequence(sequence.LevelSequence) {}

    int Count() const override { return static_cast<int>(_guidSequence.size()); }
    /// An index out of range logs an error and gives the nearest level.
    LevelMeta Get(int levelIndex) const override;
    std::vector<LevelMeta> Levels() const override;

private:
    Ref<ILevelsContainer> _levelsContainer;
    std::vector<LevelConfig> _guidSequence;
};

class LevelSequenceProvider : public ILevelSequenceProvider {
public:
    Ref<ILevelSequence> Get() override;

private:
    Inject<ILevelsContainer> _levelsContainer;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
};

}
