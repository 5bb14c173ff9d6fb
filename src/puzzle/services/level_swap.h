#pragma once

#include "puzzle/api/payer_check.h"
#include "puzzle/services/sequence_manager.h"

namespace Mahjong::Services {

/// Finds the configured swap for a level, with the conditions that apply to it.
class SwapLevelProvider : public ISwapLevelProvider {
public:
    std::optional<LevelSwapData> Get(SequenceBranch branch, int number, int levelsCount) const override;

private:
    std::optional<LevelSwapData> GetMain(int number) const;
    std::optional<LevelSwapData> GetEndless(int place) const;
    /// Empty when no levels are listed.
    std::string ChooseEndlessLevel(const MultiLevelSwapData& entry) const;

    Inject<IMahjongConfigService> _configService;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Inject<IInfinityLevelsMeta> _levelsMeta;
};

class LevelSwapRule : public virtual Object {
public:
    /// A swap that was once made stays, whatever the conditions say now.
    bool CheckConditions(const std::optional<LevelSwapConditions>& conditions, const std::string& guid,
                         int levelIndex) const;

private:
    const LevelSwapConditions::Group* ChooseGroup(const LevelSwapConditions& conditions) const;
    int BoostersHeld() const;
    bool HasStreak(const LevelSwapConditions::Group& group, int levelIndex) const;

    Inject<IBoosterProgress> _boosterProgress;
    Inject<IMahjongCoinProgress> _coinProgress;
    Inject<GenericLevelsProgress> _levelsProgress;
    Inject<IPayerCheck> _payerCheck;
};

class LevelSwapService : public ILevelSwapService {
public:
    std::pair<LevelMeta, bool> Swap(int level, IMahjongSequence& sequence, SequenceBranch branch) override;

private:
    Inject<LevelSwapRule> _swapRule;
    Inject<ISwapLevelProvider> _swapLevelProvider;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
};

}
