#pragma once

#include "puzzle/api/level_lists.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/inject.h"
#include "runtime/random.h"

namespace Pelagrin::Platform {
class IDevice;
}

namespace Mahjong::Services {

/// Fills the places of one endless group with levels of the main sequence.
class InfinitySequenceGenerator {
public:
    InfinitySequenceGenerator(const ILevelSequence& levelSequence, const InfinityMahjongConfig& config)
        : _levelSequence(levelSequence), _infinityConfig(config) {}

    /// One level for each place. It avoids the levels of `levelsLimitation` where a place has a choice.
    std::vector<LevelMeta> GenerateLevelSequence(int seed, const std::vector<std::string>& levelsLimitation) const;

private:
    /// Null when no level of the pool matches the place.
    static const LevelMeta* ChoiceLevel(const InfinityLevelInfo& slot, const std::vector<LevelMeta>& pool,
                                        const std::vector<std::string>& levelsLimitation, Random& random);

    const ILevelSequence& _levelSequence;
    const InfinityMahjongConfig& _infinityConfig;
};

/// The branch that follows the main one, in groups that a seed decides. The save keeps the group before the current
/// one, which is all that a later start needs to make the current one again.
class InfinityMahjongLevels : public IMahjongSequence {
public:
    static constexpr int MAGIC_NUMBER = 19;

    InfinityMahjongLevels(Ref<ILevelSequence> levelSequence, InfinityMahjongConfig config)
        : _levelSequence(std::move(levelSequence)), _infinityMahjongConfig(std::move(config)) {}

    /// The digits of a version, read as one number: "1.12.3" gives 1123.
    static int VersionSeed(std::string_view version);
    int Seed() const;

    int LevelsCount() const override { return Count(_levels); }
    int LevelID() const override { return _infinityProgress->LevelProgress(); }
    void Initialize() override;
    void SetLevelNumber(int levelNumber, bool needToSave) override;
    void MarkLevelCompleted(bool removeAttempt) override;
    void MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) override;
    LevelMeta GetActualLevelInfo() override { return GetLevelInfo(LevelID()); }
    LevelMeta GetLevelInfo(int levelNumber) override;

private:
    int SequenceLenght() const { return std::max(Count(_infinityMahjongConfig.LevelsInfo), 1); }
    int GroupIndex() const { return LevelID() / SequenceLenght(); }
    void GenerateCollection();
    void TryUpdateLevels();
    /// Saves the group in memory as the one that the next avoids.
    void SaveLimitation();

    Inject<IInfinityLevelsProgress> _infinityProgress;
    Inject<Platform::IDevice> _device;
    Ref<ILevelSequence> _levelSequence;
    InfinityMahjongConfig _infinityMahjongConfig;
    std::vector<LevelMeta> _levels;
    int _prevGroupIndex = 0;
};

}
