/*
 * Builds the endless branch group by group from the main levels, with a seeded generator so that
 * the same seed, config and avoided levels give the same group. The group follows from the level
 * number, and both reading a level and setting the number check whether a new group is due. On a
 * step to the next group, the old group's GUIDs are saved first and the new one is drawn to avoid
 * them.
 */
#include "puzzle/services/endless_levels.h"

#include "core/logging/log.h"
#include "platform/device.h"
#include "runtime/random.h"
#include "runtime/strings.h"

namespace Mahjong::Services {

std::vector<LevelMeta>
InfinitySequenceGenerator::GenerateLevelSequence(int seed, const std::vector<std::string>& levelsLimitation) const {
    Random random(static_cast<uint64_t>(seed));
    const std::vector<LevelMeta> all = _levelSequence.Levels();
    std::vector<LevelMeta> pool = all;
    // Early levels are left out: with 40 levels and a minimum of 10, the first 10 go. A list
    // shorter than the minimum is kept whole.
    if (Count(pool) >= _infinityConfig.MinMahjongLevel)
        pool.erase(pool.begin(), pool.begin() + std::max(_infinityConfig.MinMahjongLevel, 0));

    std::vector<LevelMeta> group;
    for (const InfinityLevelInfo& slot : _infinityConfig.LevelsInfo) {
        const LevelMeta* match = ChoiceLevel(slot, pool, levelsLimitation, random);
        if (!match)
            Log::Mahjong::Error("No level matches place {0} of the endless group; any is taken", group.size() + 1);
        // Copied, because match points into pool and the erase below would move or destroy what it
        // points at. The fallback draws from all levels, so it can repeat one already in the
        // group.
        const LevelMeta chosen = match ? *match : random.Pick(all);
        std::erase_if(pool, [&](const LevelMeta& level) { return level.GUID == chosen.GUID; });
        group.push_back(chosen);
    }
    return group;
}

const LevelMeta* InfinitySequenceGenerator::ChoiceLevel(const InfinityLevelInfo& slot,
                                                        const std::vector<LevelMeta>& pool,
                                                        const std::vector<std::string>& levelsLimitation,
                                                        Random& random) {
    std::vector<const LevelMeta*> fresh, repeated;
    for (const LevelMeta& level : pool) {
        if (slot.Matches(level))
            (Contains(levelsLimitation, level.GUID) ? repeated : fresh).push_back(&level);
    }
    const std::vector<const LevelMeta*>& candidates = fresh.empty() ? repeated : fresh;
    return candidates.empty() ? nullptr : random.Pick(candidates);
}

int InfinityMahjongLevels::VersionSeed(std::string_view version) {
    std::string digits(version);
    std::erase_if(digits, [](char character) { return character < '0' || character > '9'; });
    return ParseInt(digits).value_or(0);
}

int InfinityMahjongLevels::Seed() const {
    // Version 1.2.0 gives 120 and group 2 adds 2 times 19, so the seed is 158. The product is made
    // in 64 bits so that it can't overflow an int.
    return static_cast<int>(VersionSeed(_device->App().Version) + int64_t{GroupIndex()} * MAGIC_NUMBER);
}

void InfinityMahjongLevels::Initialize() {
    GenerateCollection();
    // Group 0 has no earlier group, so it is saved at once as the one that group 1 must avoid.
    if (GroupIndex() == 0 && _infinityProgress->LevelsLimitation().empty())
        SaveLimitation();
}

void InfinityMahjongLevels::GenerateCollection() {
    std::vector<std::string> limitation;
    // Saved levels count only if they come from an earlier group; otherwise group 0, once saved,
    // would avoid itself at the next start and could come out different.
    if (_infinityProgress->GroupIndex() < GroupIndex())
        limitation = _infinityProgress->LevelsLimitation();
    _levels =
        InfinitySequenceGenerator(*_levelSequence, _infinityMahjongConfig).GenerateLevelSequence(Seed(), limitation);
    _prevGroupIndex = GroupIndex();
}

void InfinityMahjongLevels::TryUpdateLevels() {
    if (GroupIndex() == _prevGroupIndex)
        return;
    // After a jump, such as to a restored save, the group in memory is not the one that the player had last.
    if (GroupIndex() == _prevGroupIndex + 1)
        SaveLimitation();
    // Runs after the save, since it replaces _levels and _prevGroupIndex, which SaveLimitation
    // reads.
    GenerateCollection();
}

void InfinityMahjongLevels::SaveLimitation() {
    std::vector<std::string> guids;
    for (const LevelMeta& level : _levels)
        guids.push_back(level.GUID);
    _infinityProgress->SetLevelsLimitation(std::move(guids));
    _infinityProgress->SetGroupIndex(_prevGroupIndex);
}

LevelMeta InfinityMahjongLevels::GetLevelInfo(int levelNumber) {
    TryUpdateLevels();
    return _levels.at(levelNumber % SequenceLenght());
}

void InfinityMahjongLevels::SetLevelNumber(int levelNumber, bool needToSave) {
    // Stored first, because GroupIndex() is worked out from it; listeners then find the right
    // group in place.
    _infinityProgress->SetLevelProgress(levelNumber);
    TryUpdateLevels();
    OnLevelUpdated.Invoke(levelNumber);
}

void InfinityMahjongLevels::MarkLevelCompleted(bool removeAttempt) {
    _infinityProgress->MarkDone(LevelID());
    if (removeAttempt)
        _infinityProgress->RemoveAttempt(LevelID());
    SetLevelNumber(LevelID() + 1, true);
    OnLevelUpdated.Invoke(LevelID());
}

void InfinityMahjongLevels::MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) {
    _infinityProgress->MarkStarted(LevelID(), levelMeta);
    if (addAttempt)
        _infinityProgress->AddAttempt(LevelID());
}

}
