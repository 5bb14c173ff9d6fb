#include "game/features/progress_system/records/reward_records.h"

namespace Pelagrin::Game::Features::ProgressSystem {

StarBoxData StarBoxProgress::GetStarsBoxProgress() const {
    return {_model->StarsCount, _model->IterationCount, _model->IsCollectingScheduled};
}

void StarBoxProgress::PersistLevelsProgress(const StarBoxData& data, bool notify) {
    _model->StarsCount = data.StarsCount;
    _model->IterationCount = data.IterationCount;
    _model->IsCollectingScheduled = data.IsCollectingScheduled;
    SaveProgress(notify);
}

void MegaBoosterProgress::Take(const ProgressValue& data, bool) {
    MegaBoosterMap model = data.CopyAs<MegaBoosterMap>();
    model.RemoveIf([](const auto& entry) { return !entry.second; });
    for (const auto& [type, booster] : model) {
        const StreakData& streak = booster->StreakData;
        if (std::min({streak.StreakCount, streak.PrevStreakCount, booster->BigChargerData.ChargersCount}) < 0)
            throw std::out_of_range("a mega booster's count is never below zero");
    }
    _model = std::move(model);
}

}
