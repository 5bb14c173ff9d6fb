/*
 * Saved state of the energy ads, the login calendars, the star box and the mega boosters. The
 * records hold values only; the progress services read and change them. A mega booster is one
 * shared object made of six small parts, while the calendars are plain values that are copied.
 */
#pragma once

#include "core/resource_system/resource_type.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct EnergyAdsModel : virtual Object {
    bool IsTrialUsed = false;
    bool ButtonWasIntroduced = false;
    DateTime LastCollectedRewardDate;
    FIELDS(IsTrialUsed, ButtonWasIntroduced, LastCollectedRewardDate);
};

// Stored beside the older calendar under a progress type of its own, DailyRewardsNew, so both can
// be in one save.
struct DailyRewardModel {
    // Damage to an index does not cost the record: on loading, 2147483648 becomes 2147483647, 2.5
    // becomes 2, and letters leave the default 0. A loaded index can therefore lie past the end of
    // the calendar.
    int DayIndex = 0;
    int MonthIndex = 0;
    bool IsFirstTimeOpened = false;
    DateTime LastClaimedDateTime;
    FIELDS(DayIndex, MonthIndex, IsFirstTimeOpened, LastClaimedDateTime);
};

/// The login calendar of earlier versions.
struct RewardProgressModel {
    DateTime Day;
    int DailyIndex = 0;
    int MonthlyIndex = 0;
    /// Despite its name, true once the values have been carried over. Saves rely on that.
    bool NeedMigration = false;
    // A save without the flag reads as false, which means the values are still to be carried over.
    FIELDS(Day, DailyIndex, MonthlyIndex, NeedMigration);
};

// Has no FIELDS list, unlike StarBoxPersistentModel, which repeats these three members and adds
// one. A member added here needs its twin there to be saved.
struct StarBoxData {
    int StarsCount = 0;
    /// The index of the current goal.
    int IterationCount = 0;
    /// Stars were added since the last paid chest.
    bool IsCollectingScheduled = false;
};

struct StarBoxPersistentModel : virtual Object {
    int StarsCount = 0;
    int IterationCount = 0;
    bool IsCollectingScheduled = false;
    bool IsAnalyticsPosted = false;
    FIELDS(StarsCount, IterationCount, IsCollectingScheduled, IsAnalyticsPosted);
};

struct TutorialData {
    bool CollectingInfoPanelWasShown = false;
    bool HintFirstPartOfBoosterWasShown = false;
    bool StreakInfoPanelWasShown = false;
    FIELDS(CollectingInfoPanelWasShown, HintFirstPartOfBoosterWasShown, StreakInfoPanelWasShown);
};

struct PuzzleData {
    std::vector<bool> AvailablePartsData;
    // No value means there is no such part, which 0 could not tell apart from a part numbered 0.
    std::optional<int> LastAvailablePart;
    bool NeedIntroduceNewPart = false;
    bool IsNotifyClaimed = false;
    FIELDS(AvailablePartsData, LastAvailablePart, NeedIntroduceNewPart, IsNotifyClaimed);
};

struct StreakData {
    int StreakCount = 0;
    int PrevStreakCount = 0;
    bool ActivationShowedAtCurrentStreak = false;
    FIELDS(StreakCount, PrevStreakCount, ActivationShowedAtCurrentStreak);
};

struct ChargerData {
    // The moment of the end, not the time left, so it keeps approaching while the game is closed.
    DateTime ActivationExpirationDate;
    FIELDS(ActivationExpirationDate);
};

struct BigChargerData {
    int ChargersCount = 0;
    FIELDS(ChargersCount);
};

struct LittleChargerData {
    DateTime ExpirationChargeDate;
    FIELDS(ExpirationChargeDate);
};

/// One mega booster. Its controllers share this object and change it in place.
struct MegaBoosterData : virtual Object {
    // The types are qualified because each member bears its type's name. A bare TutorialData would
    // change its meaning inside the struct, which C++ does not allow.
    ProgressSystem::TutorialData TutorialData;
    ProgressSystem::PuzzleData PuzzleData;
    ProgressSystem::StreakData StreakData;
    ProgressSystem::ChargerData ChargerData;
    ProgressSystem::BigChargerData BigChargerData;
    ProgressSystem::LittleChargerData LittleChargerData;
    FIELDS(TutorialData, PuzzleData, StreakData, ChargerData, BigChargerData, LittleChargerData);
};

using MegaBoosterMap = OrderedMap<Core::ResourceSystem::MegaBoosterType, Ref<MegaBoosterData>>;

}
