/*
 * Declares the records for energy ads, the star box, mega boosters and the daily rewards, the old
 * ones included. Setters assign a field and report the record in one step, and getters read the
 * model in memory. The records differ in what clearing does: some save the empty state, one resets
 * memory alone and one keeps its data. Check `ClearData` of the record at hand before relying on
 * either.
 */
#pragma once

#include "core/services/norva_config_service.h"
#include "game/features/progress_system/records/progress_record.h"
#include "game/features/progress_system/reward_progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/* Keeps the trial, the button's introduction and the last reward's date in a shared model. Its
   setters save even when the value is unchanged. */
class EnergyAdsProgress final : public SharedRecord<EnergyAdsModel>, public IEnergyAdsProgress {
public:
    EnergyAdsProgress() : SharedRecord(Core::Data::ProgressType::EnergyAds) {}

    bool IsTrialUsed() const override { return _model->IsTrialUsed; }
    bool ButtonWasIntroduced() const override { return _model->ButtonWasIntroduced; }
    DateTime LastCollectedRewardDate() const override { return _model->LastCollectedRewardDate; }
    void SetTrialUsed(bool used) override { SetAndSave(_model->IsTrialUsed, used); }
    void SetLastCollectedRewardDate(DateTime date) override { SetAndSave(_model->LastCollectedRewardDate, date); }
    void SetButtonWasIntroduced(bool wasIntroduced) override { SetAndSave(_model->ButtonWasIntroduced, wasIntroduced); }
    /* Unlike the inherited version, this saves the new empty model, so the cleared state also
       reaches the store. */
    void ClearData() override { ClearAndSave(); }
};

/* Stars, goal and scheduling are written together by `PersistLevelsProgress`; the analytics flag
   has its own setter and save. */
class StarBoxProgress final : public SharedRecord<StarBoxPersistentModel>, public IStarBoxProgress {
public:
    StarBoxProgress() : SharedRecord(Core::Data::ProgressType::StarsBox) {}

    StarBoxData GetStarsBoxProgress() const override;
    bool IsAnalyticsPosted() const override { return _model->IsAnalyticsPosted; }
    void SetAnalyticsPosted(bool enabled) override { SetAndSave(_model->IsAnalyticsPosted, enabled); }
    /* With `notify` false the values change in memory and wait for a later save. */
    void PersistLevelsProgress(const StarBoxData& data, bool notify) override;
    void ClearData() override { ClearAndSave(); }

private:
    /* Runs in `SetData` after `Take`, so the counts are judged once the loaded model is in place. */
    void MendCounts() override;

    /* Read during a load to work out the star limit, so the config service must be available
       before this record's `SetData` runs. */
    Inject<Core::Services::INorvaConfigService> _config;
};

/* Holds a map from booster type to its data, and leaves editing to the callers. */
class MegaBoosterProgress final : public ValueRecord<MegaBoosterMap>, public IMegaBoosterProgress {
public:
    MegaBoosterProgress() : ValueRecord(Core::Data::ProgressType::MegaBooster) {}

    /* The live map: edits take effect at once but are reported when `Save` is called. A load moves
       a new map in, so don't keep references to entries across it. */
    MegaBoosterMap& Data() override { return _model; }
    /* Assigns an empty map and saves it, where the inherited version would just reset memory. */
    void ClearData() override { SetAndSave(_model, MegaBoosterMap()); }
    void Save() override { SaveProgress(); }

private:
    void Take(const ProgressValue& data, bool notify) override;
};

/* Day and month are separate counters: advancing or setting one doesn't change the other, and each
   call makes its own report. */
class DailyRewardProgress final : public ValueRecord<DailyRewardModel>, public IDailyRewardProgress {
public:
    DailyRewardProgress() : ValueRecord(Core::Data::ProgressType::DailyRewardsNew) {}

    bool IsFirstTimeOpened() const override { return _model.IsFirstTimeOpened; }
    int GetDayIndex() const override { return _model.DayIndex; }
    int GetMonthIndex() const override { return _model.MonthIndex; }
    DateTime GetLastClaimedDateTimeIndex() const override { return _model.LastClaimedDateTime; }
    /* The addition saturates, so an index at the largest int stays there instead of turning
       negative. */
    void ImplementDayIndex() override { AddAndSave(_model.DayIndex, 1); }
    void ImplementMonthIndex() override { AddAndSave(_model.MonthIndex, 1); }
    void SetDayIndex(int index) override { SetAndSave(_model.DayIndex, index); }
    void SetMonthIndex(int index) override { SetAndSave(_model.MonthIndex, index); }
    void SetFirstTimeOpened(bool flag) override { SetAndSave(_model.IsFirstTimeOpened, flag); }
    void SetLastClaimedDateTimeIndex(DateTime dateTime) override { SetAndSave(_model.LastClaimedDateTime, dateTime); }
    /* Resets to a default model in memory and reports nothing, so the saved rewards stay until a
       setter saves the record. */
    void ClearData() override { ValueRecord::ClearData(); }
};

/* Mostly read: the indexes and the collected day have no setters here and come from the loaded
   save. */
class OldDailyRewardProgress final : public ValueRecord<RewardProgressModel>, public IOldDailyRewardProgress {
public:
    OldDailyRewardProgress() : ValueRecord(Core::Data::ProgressType::DailyRewards) {}

    void SetMigrationCompleted() override { SetAndSave(_model.NeedMigration, true); }
    int GetDailyIndex() const override { return _model.DailyIndex; }
    bool NeedMigration() const override { return _model.NeedMigration; }
    int GetMonthlyIndex() const override { return _model.MonthlyIndex; }
    DateTime GetRewardCollectedDay() const override { return _model.Day; }
    /* Does nothing, so the loaded values survive a clear. */
    void ClearData() override {}

private:
    /* Passes false on, so that loading these rewards isn't reported as a change. */
    void Take(const ProgressValue& data, bool) override { ValueRecord::Take(data, false); }
};

}
