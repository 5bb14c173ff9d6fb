#pragma once

#include "puzzle/api/tutorial_types.h"
#include "runtime/serialization.h"

namespace Mahjong::API {

struct LevelProgress {
    /// Starts that no completion has balanced yet.
    int Attempts = 0;
    bool LevelDone = false;
    bool LevelStarted = false;
    /// The level that a swap rule put in this one's place.
    std::optional<std::string> SwapGuid;
    FIELDS(Attempts, LevelDone, LevelStarted, SwapGuid);
};

using LevelProgressMap = OrderedMap<int, LevelProgress>;

/// The puzzle content version seen last, and the one before. Saves spell it "Currant".
struct MahjongVersion {
    std::optional<std::string> Currant;
    std::optional<std::string> Prev;
    FIELDS(Currant, Prev);
};

struct MahjongDataModel : virtual Object {
    LevelProgressMap LevelsProgress;
    std::vector<TutorialTypes> ViewedTutorial;
    MahjongVersion Version;
    /// The names of the applied migrations, joined by "$".
    std::string Migrations;
    bool IsStartMahjongClosed = false;
    FIELDS(LevelsProgress, ViewedTutorial, Version, Migrations, IsStartMahjongClosed);
};

struct InfinityMahjongData : virtual Object {
    int LevelProgress = 0;
    /// The group of levels to which `LevelsLimitation` belongs.
    int GroupIndex = 0;
    std::vector<std::string> LevelsLimitation;
    LevelProgressMap LevelsProgress;
    FIELDS(LevelProgress, GroupIndex, LevelsLimitation, LevelsProgress);
};

/// The stock of one booster, which is free to use from `FreeTimeStart` until `FreeTime`.
struct ResourceContainer {
    int Count = 0;
    DateTime FreeTime;
    /// A date before it is outside the free period, as when the clock is turned back. Older saves have none.
    std::optional<DateTime> FreeTimeStart;
    FIELDS(Count, FreeTime, FreeTimeStart);

    void MakeFreePeriod(TimeSpan timeSpan);
    /// Whether the free period has ended, and the time that is left of it.
    std::pair<bool, TimeSpan> OutOfFreePeriod() const;
};

struct BoosterProgressData : virtual Object {
    ResourceContainer Bombs;
    ResourceContainer Gloves;
    ResourceContainer Boomerangs;
    ResourceContainer Shuffle;
    bool IsBombsTutorialShown = false;
    bool IsGlovesTutorialShown = false;
    bool IsBoomerangsTutorialShown = false;
    bool IsShuffleTutorialShown = false;
    FIELDS(Bombs, Gloves, Boomerangs, Shuffle, IsBombsTutorialShown, IsGlovesTutorialShown, IsBoomerangsTutorialShown,
           IsShuffleTutorialShown);
};

struct MahjongBubbleAdsModel : virtual Object {
    bool TrialUsed = false;
    FIELDS(TrialUsed);
};

}
