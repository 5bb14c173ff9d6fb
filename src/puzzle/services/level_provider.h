#pragma once

#include "core/services/cascade_provider.h"
#include "puzzle/services/sequence_manager.h"

namespace Mahjong::Services {

/// Finds the configured easing for a level, with the coefficient that applies to it.
class ModifyLevelProvider : public IModifyLevelProvider {
public:
    std::optional<LevelModifyData> Get(const LevelMeta& levelMeta) const override;

private:
    Inject<IMahjongConfigService> _configService;
};

/// Eases a level by one more group for each lost attempt beyond the configured one.
class LevelModifyService : public ILevelModifyService {
public:
    std::pair<Ref<ILevelLoader>, int> Modify(const LevelMeta& level, int levelIndex) override;

private:
    int Coefficient(const LevelMeta& level, int levelIndex) const;

    Inject<Core::Services::ICascadeProvider> _cascadeProvider;
    Inject<GenericLevelsProgress> _levelsProgress;
    Inject<IModifyLevelProvider> _modifyProvider;
    Inject<ILevelLoaderProvider> _loaderProvider;
};

class MahjongLevelProvider : public IMahjongLevelProvider {
public:
    LevelResult GetLevel() override;
    LevelResult GetLevel(int levelIndex, SequenceBranch sequenceBranch) override;
    LevelDifficulty GetLevelDifficulty() override;

private:
    Inject<ILevelSwapService> _levelSwapService;
    Inject<ILevelModifyService> _levelModifyService;
    Inject<IMahjongSequenceManager> _sequenceManager;
    Inject<GenericLevelsProgress> _levelsProgress;
};

}
