/*
 * Changes and loads the puzzle's records: boosters, level number, level data, endless levels and
 * the ads button. Booster calls find their stock through `ShelfOf`, change it in the live model,
 * save, and then raise the booster events. Loads bring damaged counts back into range before the
 * model is used. Some setters save nothing by themselves or do so on request, so their callers
 * decide when the change is reported.
 */
#include "game/features/progress_system/records/puzzle_records.h"

#include "game/features/progress_system/currency_progress.h"
#include "runtime/game_clock.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::ProgressSystem {

// Returns references into `_model`, so writing through the shelf changes the record even from this
// const method. They hold until a load or a clear replaces the model. An unknown type throws
// instead of picking a stock.
BoosterProgress::Shelf BoosterProgress::ShelfOf(BoosterType boosterType) const {
    switch (boosterType) {
    case BoosterType::Glove:
        return {GLOVE_KEY, _model->Gloves, _model->IsGlovesTutorialShown};
    case BoosterType::Boomerang:
        return {BOOMERANG_KEY, _model->Boomerangs, _model->IsBoomerangsTutorialShown};
    case BoosterType::Shuffle:
        return {SHUFFLE_KEY, _model->Shuffle, _model->IsShuffleTutorialShown};
    case BoosterType::Bomb:
        return {BOMB_KEY, _model->Bombs, _model->IsBombsTutorialShown};
    default:
        throw std::out_of_range("boosterType");
    }
}

bool BoosterProgress::RemoveBoosterCount(BoosterType type, int count, const std::string&) {
    const Mahjong::API::BoosterStock stock = GetBoostersCount(type);
    // During a free period the booster is granted and the stock stays as it is, even at 0.
    if (!stock.OutOfFreePeriod)
        return true;
    // Too small a stock is left untouched: with 2 held, asking for 3 returns false, while asking
    // for 2 leaves 0.
    if (stock.Count < count)
        return false;
    SetAndSave(ShelfOf(type).Stock.Count, stock.Count - count);
    OnBoosterCountChanged.Invoke();
    return true;
}

void BoosterProgress::AddBoosterCount(BoosterType type, int count, const std::string& source) {
    Balance stock{ShelfOf(type).Stock.Count};
    stock.Add(count);
    // The event gets the amount added, not the new total: 5 held and 3 added reports 3, with 5 as
    // the previous count.
    Restock(type, stock.Count, count, source);
}

void BoosterProgress::SetBoosterCount(BoosterType type, int count, const std::string& source) {
    // Here the reported count is the new total itself: setting 4 over 7 reports 4, with 7 as the
    // previous count.
    Restock(type, count, count, source);
}

void BoosterProgress::Restock(BoosterType type, int newCount, int reportedCount, const std::string& source) {
    const Shelf shelf = ShelfOf(type);
    // The old count must be taken before it is overwritten, as the event needs it. Listeners are
    // called after the save and so find the new stock.
    const int previous = std::exchange(shelf.Stock.Count, newCount);
    SaveProgress();
    OnBoosterAdded.Invoke(shelf.Key, reportedCount, previous, source);
    OnBoosterCountChanged.Invoke();
}

void BoosterProgress::AddTutorialBoosters(BoosterType type, int count, const std::string& source) {
    // Marks the tutorial as shown before adding, so a second call gives nothing, and the save made
    // by `AddBoosterCount` carries the mark as well.
    if (!std::exchange(ShelfOf(type).IsTutorialShown, true))
        AddBoosterCount(type, count, source);
}

Mahjong::API::BoosterStock BoosterProgress::GetBoostersCount(BoosterType boosterType) const {
    const Mahjong::API::ResourceContainer& stock = ShelfOf(boosterType).Stock;
    const auto [outOfFreePeriod, freeTimeLeft] = stock.OutOfFreePeriod();
    return {stock.Count, outOfFreePeriod, freeTimeLeft};
}

void BoosterProgress::Take(const ProgressValue& data, bool notify) {
    // Works on a copy, so the mends don't touch the loaded data and a failure here leaves the held
    // model in place.
    auto model = data.CopyAs<Ref<Mahjong::API::BoosterProgressData>>();
    bool isCompleted = false;
    if (model) {
        // As with a balance: a debt must not be paid off by the next gift.
        Mend(model->Bombs.Count, "the bombs");
        Mend(model->Gloves.Count, "the gloves");
        Mend(model->Boomerangs.Count, "the boomerangs");
        Mend(model->Shuffle.Count, "the shuffles");
        // A save from before the start was kept: a free period that runs goes on from now, and one that has ended
        // stays so whatever the clock says later. A booster that was never free needs none.
        for (Mahjong::API::ResourceContainer* stock :
             {&model->Bombs, &model->Gloves, &model->Boomerangs, &model->Shuffle}) {
            if (!stock->FreeTimeStart && stock->FreeTime != DateTime()) {
                // The earlier of the two: at 10:00, a period ending at 12:00 starts at 10:00, and
                // one that ended at 09:00 starts at 09:00.
                stock->FreeTimeStart = std::min(stock->FreeTime.ToUniversalTime(), GameClock::UtcNow());
                isCompleted = true;
            }
        }
    }
    _model = std::move(model);
    // Nothing else in this method reports the load; damage is saved by `SetData`.
    if (isCompleted)
        SaveWhenHeard(notify);
}

void MahjongLevelProgress::SetLevelNumber(int levelIndex, bool notify) {
    // Clamps without a note, so `Take` mends a damaged level before calling this.
    _model = std::clamp(levelIndex, 0, HighestLevelIndex);
    if (!notify)
        return;
    SaveProgress();
    OnLevelUpdate.Invoke(_model);
}

void MahjongProgress::AddMigration(const std::string& migration) {
    if (ContainsMigration(migration))
        return;
    std::string& migrations = _model->Migrations;
    // Joins the names with `$`: adding b to a gives `a$b`.
    SetAndSave(migrations, migrations.empty() ? migration : migrations + "$" + migration);
}

bool MahjongProgress::ContainsMigration(const std::string& migration) const {
    return !_model->Migrations.empty() && ContainsText(_model->Migrations, migration);
}

void MahjongProgress::UpdateVersion(const std::string& version) {
    Mahjong::API::MahjongVersion& held = _model->Version;
    if (held.Currant != version)
        held.Prev = std::exchange(held.Currant, version);
}

void MahjongProgress::MarkTutorialViewed(Mahjong::API::TutorialTypes tutorial) {
    // A tutorial is listed once, and a repeated call saves nothing.
    if (Contains(_model->ViewedTutorial, tutorial))
        return;
    _model->ViewedTutorial.push_back(tutorial);
    SaveProgress();
}

int InfinityMahjongLevelsProgress::LevelProgress() const {
    // The setter stores the index as given, so the range is enforced on reading: 1'000'001 is
    // returned as 1'000'000.
    return std::clamp(_model->LevelProgress, 0, HighestLevelIndex);
}

void MahjongButtonAdsProgress::SetTrialUsed(bool trialUsed, bool notify) {
    _model->TrialUsed = trialUsed;
    SaveProgress(notify);
}

}
