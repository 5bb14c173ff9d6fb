/*
 * Decides which level is played and how much it is eased. The index of the active sequence goes
 * through the swap service first, and the easing is then looked up for the level that comes out,
 * so a replacement uses its own entry. The result carries the loader, the swap flag and the
 * coefficient.
 */
#include "puzzle/services/level_provider.h"

#include "puzzle/services/level_loaders.h"
#include "runtime/saturating.h"

namespace Mahjong::Services {

std::optional<LevelModifyData> ModifyLevelProvider::Get(const LevelMeta& levelMeta) const {
    const ModifyLevelConfig& config = _configService->ModifyLevels();
    const auto entry = std::ranges::find(config.ModifyData, levelMeta.GUID, &LevelModifyData::TargetLevel);
    if (!config.IsEnabled || entry == config.ModifyData.end())
        return std::nullopt;
    LevelModifyData data = *entry;
    // Changes the copy only: an entry without Override takes the shared coefficient.
    if (!data.Override)
        data.Coefficient = config.Coefficient;
    return data;
}

std::pair<Ref<ILevelLoader>, int> LevelModifyService::Modify(const LevelMeta& level, int levelIndex) {
    const Ref<ILevelLoader> loader = _loaderProvider->Get(level);
    if (const int coefficient = Coefficient(level, levelIndex); coefficient > 0)
        return {Make<LevelModifyLoader>(loader, coefficient), coefficient};
    return {loader, 0};
}

int LevelModifyService::Coefficient(const LevelMeta& level, int levelIndex) const {
    const std::optional<LevelModifyData> data = _modifyProvider->Get(level);
    const LevelProgress progress = _levelsProgress->GetLevelProgress(levelIndex);
    if (!data || !progress.LevelStarted || progress.Attempts < 1)
        return 0;
    const int cohort = _cascadeProvider->GetCascadeLevel();
    for (const LevelModifyCoefficient::Group& group : data->Coefficient.Groups) {
        // The first group with the player's cohort decides. With StartAttempt 3, 5 attempts give
        // 2, while 2 attempts give -1, which Modify treats as no easing.
        if (Contains(group.Cohort, cohort))
            return Saturating::Subtract(progress.Attempts, group.StartAttempt);
    }
    return 0;
}

LevelResult MahjongLevelProvider::GetLevel() {
    const int index = _sequenceManager->ActualSequence()->LevelID();
    LevelResult level = GetLevel(index, _sequenceManager->GetActualProgressBranch());
    // Once recorded, LevelSwapRule keeps this replacement without checking boosters, coins or
    // streak again. The other overload records nothing.
    if (level.HasSwap)
        _levelsProgress->MarkSwapped(index, level.LevelMeta.GUID);
    return level;
}

LevelResult MahjongLevelProvider::GetLevel(int levelIndex, SequenceBranch sequenceBranch) {
    const auto [level, swapped] =
        _levelSwapService->Swap(levelIndex, *_sequenceManager->GetProgressObject(sequenceBranch), sequenceBranch);
    const auto [loader, coefficient] = _levelModifyService->Modify(level, levelIndex);
    return {level, loader, swapped, coefficient};
}

LevelDifficulty MahjongLevelProvider::GetLevelDifficulty() {
    // This can record a swap too, as it goes through the recording overload.
    const LevelMeta level = GetLevel().LevelMeta;
    return level.GameModeType == GameModeType::MoneyCollecting ? LevelDifficulty::bonus : level.LevelDifficulty;
}

}
