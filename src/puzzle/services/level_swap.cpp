/*
 * Replaces a level by a configured one when the player's state allows it. The provider finds the
 * swap entry for a level number, the rule checks its conditions against progress, coins and
 * boosters, and the service joins the two and falls back to the sequence's own level. Swap entries
 * are looked up by a number that starts at 1 and progress by an index from 0, so the service
 * passes level + 1 to the provider and level to the rule.
 */
#include "puzzle/services/level_swap.h"

#include "core/logging/log.h"
#include "runtime/random.h"
#include "runtime/saturating.h"

namespace Mahjong::Services {

std::optional<LevelSwapData> SwapLevelProvider::Get(SequenceBranch branch, int number, int levelsCount) const {
    // This switch covers the endless branch too.
    if (!_configService->SwapLevels().IsEnabled)
        return std::nullopt;
    if (branch == SequenceBranch::Main)
        return GetMain(number);
    // With 10 levels per group, number 14 is place 4 and number 20 is place 0. The count check
    // also avoids a division by zero, as with the mock's empty sequence.
    return branch == SequenceBranch::Infinity && levelsCount > 0 ? GetEndless(number % levelsCount) : std::nullopt;
}

std::optional<LevelSwapData> SwapLevelProvider::GetMain(int number) const {
    const MahjongLevelSwapConfig& config = _configService->SwapLevels();
    const auto entry = std::ranges::find(config.ReplaceInfo, number, &LevelSwapData::LevelNumber);
    if (entry == config.ReplaceInfo.end())
        return std::nullopt;
    LevelSwapData swap = *entry;
    if (!swap.Override)
        swap.Conditions = config.SwapConditions;
    return swap;
}

std::optional<LevelSwapData> SwapLevelProvider::GetEndless(int place) const {
    const MahjongInfinityLevelSwapConfig& config = _configService->InfinitySwapLevels();
    const auto entry = std::ranges::find(config.ReplaceInfo, place, &MultiLevelSwapData::LevelNumber);
    if (entry == config.ReplaceInfo.end())
        return std::nullopt;
    return LevelSwapData{entry->Name, place, ChooseEndlessLevel(*entry), entry->Override,
                         entry->Override ? entry->Conditions : config.SwapConditions};
}

std::string SwapLevelProvider::ChooseEndlessLevel(const MultiLevelSwapData& entry) const {
    const auto& listed = _configService->InfinitySwapLevels().Levels;
    const GlobalLevelContainer& levels = _configProvider->Get()->GlobalLevelContainer();
    const auto seed = static_cast<uint64_t>(_levelsMeta->Seed());

    std::vector<std::string> matching;
    for (const auto& [guid] : listed) {
        if (const LevelMeta* level = levels.GetLevelInfoByGUID(guid); level && entry.LevelInfo.Matches(*level))
            matching.push_back(guid);
    }
    // The place is added to the seed, so each place draws on its own, and the same seed and lists
    // give the same level on each call.
    if (!matching.empty())
        return Random(seed + entry.LevelNumber).Pick(matching);

    Log::Mahjong::Error("No levels found with: Difficulty{0} | GameMode {1} | Mechanics {2} | Return random",
                        entry.LevelInfo.LevelDifficulty, entry.LevelInfo.GameModeType,
                        entry.LevelInfo.MechanicsTypes.size());
    // Drawn without the place number, so unmatched places under one seed all get the same level.
    return listed.empty() ? std::string() : Random(seed).Pick(listed).Level;
}

bool LevelSwapRule::CheckConditions(const std::optional<LevelSwapConditions>& conditions, const std::string& guid,
                                    int levelIndex) const {
    if (!conditions)
        return false;
    // A replacement already recorded for this level stays, even if coins or boosters have been
    // spent since.
    if (_levelsProgress->GetLevelProgress(levelIndex).SwapGuid == guid)
        return true;
    const LevelSwapConditions::Group* group = ChooseGroup(*conditions);
    return group && BoostersHeld() >= group->MinBoosters && _coinProgress->CoinCount() >= group->MinMoney &&
           HasStreak(*group, levelIndex);
}

const LevelSwapConditions::Group* LevelSwapRule::ChooseGroup(const LevelSwapConditions& conditions) const {
    const bool isPayer = _payerCheck->IsPayer();
    const auto group = std::ranges::find(conditions.Groups, isPayer, &LevelSwapConditions::Group::IsPayer);
    if (group != conditions.Groups.end())
        return &*group;
    // A payer with no group of their own gets the first one listed; anyone else without a group
    // gets no swap.
    return isPayer && !conditions.Groups.empty() ? &conditions.Groups.front() : nullptr;
}

int LevelSwapRule::BoostersHeld() const {
    int held = 0;
    for (const BoosterType type : EnumValues<BoosterType>()) {
        if (type != BoosterType::none)
            held = Saturating::Add(held, _boosterProgress->GetBoostersCount(type).Count);
    }
    return held;
}

bool LevelSwapRule::HasStreak(const LevelSwapConditions::Group& group, int levelIndex) const {
    if (group.WinStreak <= 0)
        return true;
    // What the streak asks for before the first level counts as lost.
    const int played = std::clamp(levelIndex, 0, group.WinStreak);
    // With WinStreak 5 at index 2, only levels 0 and 1 come before, so 3 fails are counted at the
    // start. MinFails is the most that may be had: at 3, both levels must have been started and
    // have no attempts counted.
    int fails = group.WinStreak - played;
    for (int index = levelIndex - played; index < levelIndex && fails <= group.MinFails; ++index) {
        const LevelProgress progress = _levelsProgress->GetLevelProgress(index);
        if (!progress.LevelStarted || progress.Attempts > 0)
            ++fails;
    }
    return fails <= group.MinFails;
}

std::pair<LevelMeta, bool> LevelSwapService::Swap(int level, IMahjongSequence& sequence, SequenceBranch branch) {
    const int levelsCount = sequence.LevelsCount();
    LevelMeta normal = sequence.GetLevelInfo(level);
    const std::optional<LevelSwapData> swap = _swapLevelProvider->Get(branch, level + 1, levelsCount);
    if (swap && _swapRule->CheckConditions(swap->Conditions, swap->ReplaceLevel, level)) {
        const GlobalLevelContainer& levels = _configProvider->Get()->GlobalLevelContainer();
        if (const LevelMeta* replacement = levels.GetLevelInfoByGUID(swap->ReplaceLevel))
            return {*replacement, true};
        // Reached when the GUID is not in the global container; the normal level is then played.
        Log::Mahjong::Error("Replace level is null, data: {0}", ToJsonText(*swap));
    }
    return {std::move(normal), false};
}

}
