/*
 * Copies star box progress in and out of its model and repairs the counts of the star box and mega
 * boosters on loading. The star box's limit comes from the current config and is applied after
 * `Take`; mega boosters are mended inside `Take`, on a copy that then replaces the held map.
 */
#include "game/features/progress_system/records/reward_records.h"

#include "core/data/remote/rewards_config.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::ProgressSystem {

StarBoxData StarBoxProgress::GetStarsBoxProgress() const {
    return {_model->StarsCount, _model->IterationCount, _model->IsCollectingScheduled};
}

void StarBoxProgress::PersistLevelsProgress(const StarBoxData& data, bool notify) {
    // Three fields change under one report. `IsAnalyticsPosted` isn't part of `StarBoxData` and
    // keeps its value.
    _model->StarsCount = data.StarsCount;
    _model->IterationCount = data.IterationCount;
    _model->IsCollectingScheduled = data.IsCollectingScheduled;
    SaveProgress(notify);
}

// Stars wait in the box from level to level until the main screen pays it; more than a long row of levels brings is
// damage, which would pay the box after every level.
void StarBoxProgress::MendCounts() {
    constexpr int LevelsInARow = 10;
    if (!_model)
        return;
    const Core::Data::StarBoxConfigContainer& config = _config->GetStarBoxConfig();
    int largestGoal = 0;
    int largestWin = 0;
    // Takes the largest goal and win of both configs, so a count that is possible under either one
    // passes.
    for (const Core::Data::StarBoxConfigData* goals : {&config.StarsBoxConfig, &config.StarsBoxTicketsConfig}) {
        for (const Core::Data::StarBoxConfig& goal : goals->Goals)
            largestGoal = std::max(largestGoal, goal.StarsCount);
        largestWin =
            std::max({largestWin, goals->NormalLevelReward, goals->HardLevelReward, goals->SuperHardLevelReward});
    }
    // With a largest goal of 50 and a largest win of 3, the limit is 50 + 10 * 3 = 80, so 95
    // becomes 80. Without goals no limit can be worked out, and just a negative count is mended.
    Mend(_model->StarsCount, "the star box's stars", 0,
         largestGoal > 0 ? Saturating::Add(largestGoal, Saturating::Multiply(LevelsInARow, largestWin)) : INT_MAX);
    Mend(_model->IterationCount, "the star box's goal");
}

void MegaBoosterProgress::Take(const ProgressValue& data, bool) {
    MegaBoosterMap model = data.CopyAs<MegaBoosterMap>();
    // Entries without a booster must go first, as the loop below dereferences each one.
    model.RemoveIf([](const auto& entry) { return !entry.second; });
    for (const auto& [type, booster] : model) {
        Mend(booster->StreakData.StreakCount, "the mega booster's streak");
        Mend(booster->StreakData.PrevStreakCount, "the mega booster's last streak");
        Mend(booster->BigChargerData.ChargersCount, "the mega booster's chargers");
    }
    // Done last, so a failure above leaves the old map in place. The load isn't reported here;
    // mends are saved by `SetData`.
    _model = std::move(model);
}

}
