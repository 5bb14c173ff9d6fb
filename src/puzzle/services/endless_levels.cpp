#include "puzzle/services/endless_levels.h"

#include "core/logging/log.h"
#include "platform/device.h"
#include "runtime/random.h"
#include "runtime/strings.h"

namespace Mahjong::Services {

namespace {

template <class Predicate>
std::vector<LevelMeta> Where(const std::vector<LevelMeta>& levels, Predicate matches) {
    std::vector<LevelMeta> found;
    std::ranges::copy_if(levels, std::back_inserter(found), matches);
    return found;
}

}

std::vector<LevelMeta>
InfinitySequenceGenerator::GenerateLevelSequence(int seed, const std::vector<std::string>& levelsLimitation) const {
    Random random(static_cast<uint64_t>(seed));
    const std::vector<LevelMeta> all = _levelSequence.Levels();
    std::vector<LevelMeta> pool = all;
    if (Count(pool) >= _infinityConfig.MinMahjongLevel)
        pool.erase(pool.begin(), pool.begin() + std::max(_infinityConfig.MinMahjongLevel, 0));

    std::vector<LevelMeta> group;
    for (const InfinityLevelInfo& slot : _infinityConfig.LevelsInfo) {
        const auto matching = Where(pool, [&](const LevelMeta& level) { return slot.Matches(level); });
        const auto fresh =
            Where(matching, [&](const LevelMeta& level) { return !Contains(levelsLimitation, level.GUID); });
        if (matching.empty())
            Log::Mahjong::Error("No level matches place {0} of the endless group; any is taken", group.size() + 1);

        const LevelMeta chosen = random.Pick(!fresh.empty() ? fresh : !matching.empty() ? matching : all);
        std::erase_if(pool, [&](const LevelMeta& level) { return level.GUID == chosen.GUID; });
        group.push_back(chosen);
    }
    return group;
}

int InfinityMahjongLevels::VersionSeed(std::string_view version) {
    std::string digits(version);
    std::erase_if(digits, [](char character) { return character < '0' || character > '9'; });
    return ParseInt(digits).value_or(0);
}

int InfinityMahjongLevels::Seed() const {
    return static_cast<int>(VersionSeed(_device->App().Version) + int64_t{GroupIndex()} * MAGIC_NUMBER);
}

void InfinityMahjongLevels::Initialize() {
    _prevGroupIndex = GroupIndex();
    const std::vector<std::string> guids = GenerateCollection();
    if (_infinityProgress->GroupIndex() == 0 && _infinityProgress->LevelsLimitation().empty())
        _infinityProgress->SetLevelsLimitation(guids);
}

std::vector<std::string> InfinityMahjongLevels::GenerateCollection() {
    std::vector<std::string> limitation;
    if (_infinityProgress->GroupIndex() < GroupIndex())
        limitation = _infinityProgress->LevelsLimitation();
    _levels =
        InfinitySequenceGenerator(*_levelSequence, _infinityMahjongConfig).GenerateLevelSequence(Seed(), limitation);

    std::vector<std::string> guids;
    for (const LevelMeta& level : _levels)
        guids.push_back(level.GUID);
    return guids;
}

LevelMeta InfinityMahjongLevels::GetLevelInfo(int levelNumber) {
    if (const int group = levelNumber / SequenceLenght(); group != _prevGroupIndex) {
        _infinityProgress->SetLevelsLimitation(GenerateCollection());
        _infinityProgress->SetGroupIndex(std::exchange(_prevGroupIndex, group));
    }
    return _levels.at(levelNumber % SequenceLenght());
}

void InfinityMahjongLevels::SetLevelNumber(int levelNumber, bool needToSave) {
    _infinityProgress->SetLevelProgress(levelNumber);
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
