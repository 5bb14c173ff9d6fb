#include "puzzle/api/progress.h"

#include "runtime/game_clock.h"

namespace Mahjong::API {

void ResourceContainer::MakeFreePeriod(TimeSpan timeSpan) {
    // In UTC, so that the period lasts its length across a change of summer time.
    FreeTimeStart = GameClock::UtcNow();
    FreeTime = *FreeTimeStart + timeSpan;
}

std::pair<bool, TimeSpan> ResourceContainer::OutOfFreePeriod() const {
    // Older saves hold local dates with their offsets: the same moments.
    const DateTime now = GameClock::UtcNow();
    const TimeSpan left = TimeBetween(now, FreeTime);
    if ((FreeTimeStart && TimeBetween(*FreeTimeStart, now) < TimeSpan::Zero()) || left <= TimeSpan::Zero())
        return {true, TimeSpan::Zero()};
    return {false, left};
}

LevelProgress LevelProgressBase::GetLevelProgress(int levelIndex) {
    return LevelsProgress().GetOrDefault(levelIndex);
}

void LevelProgressBase::AddAttempt(int levelIndex) {
    int& attempts = Ensure(levelIndex).Attempts;
    attempts = std::clamp(attempts, 0, INT_MAX - 1) + 1;
    SaveProgress();
}

void LevelProgressBase::RemoveAttempt(int levelIndex) {
    int& attempts = Ensure(levelIndex).Attempts;
    // A count that has stopped at its end no longer knows the starts it holds, so a completion leaves it there, as
    // the start before left it.
    if (attempts < INT_MAX)
        attempts = std::max(attempts, 1) - 1;
    SaveProgress();
}

void LevelProgressBase::MarkDone(int levelIndex) {
    Ensure(levelIndex).LevelDone = true;
    SaveProgress();
}

void LevelProgressBase::MarkSwapped(int levelIndex, const std::string& guid) {
    Ensure(levelIndex).SwapGuid = guid;
    SaveProgress();
}

void LevelProgressBase::MarkStarted(int levelIndex, const LevelMeta&) {
    Ensure(levelIndex);
    SaveProgress();
}

LevelProgress& LevelProgressBase::Ensure(int levelIndex) {
    LevelProgressMap& levels = LevelsProgress();
    if (levels.TryAdd(levelIndex, {.LevelStarted = true}))
        levels.Remove(levelIndex - StackAmount());
    return levels.at(levelIndex);
}

}
