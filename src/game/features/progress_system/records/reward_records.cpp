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
    _model = data.CopyAs<MegaBoosterMap>();
    _model.RemoveIf([](const auto& entry) { return !entry.second; });
}

}
