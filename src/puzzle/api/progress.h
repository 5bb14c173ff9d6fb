#pragma once

#include "puzzle/api/booster_type.h"
#include "puzzle/api/progress_data.h"
#include "runtime/event.h"

namespace Mahjong::API {

struct LevelMeta;

/// The per-level records of one branch. Every change is saved.
class ILevelsProgress : public virtual Object {
public:
    virtual API::LevelProgress GetLevelProgress(int levelIndex) = 0;
    virtual void AddAttempt(int levelIndex) = 0;
    virtual void RemoveAttempt(int levelIndex) = 0;
    virtual void MarkDone(int levelIndex) = 0;
    virtual void MarkSwapped(int levelIndex, const std::string& guid) = 0;
    virtual void MarkStarted(int levelIndex, const LevelMeta& levelMeta) = 0;
    virtual void ClearProgress() = 0;
};

class IMahjongProgress : public virtual ILevelsProgress {
public:
    virtual std::vector<TutorialTypes> ViewedTutorials() const = 0;
    virtual bool IsStartedMahjongClosed() const = 0;
    virtual MahjongVersion Version() const = 0;
    virtual std::string Migrations() const = 0;
    virtual void AddMigration(const std::string& migration) = 0;
    virtual bool ContainsMigration(const std::string& migration) const = 0;
    /// Written with the record's next save.
    virtual void UpdateVersion(const std::string& version) = 0;
    virtual void MarkTutorialViewed(TutorialTypes tutorial) = 0;
    virtual void MarkStartedMahjongClosed(bool value) = 0;
};

class IInfinityLevelsProgress : public virtual ILevelsProgress {
public:
    virtual int LevelProgress() const = 0;
    virtual void SetLevelProgress(int levelIndex) = 0;
    virtual std::vector<std::string> LevelsLimitation() const = 0;
    virtual void SetLevelsLimitation(std::vector<std::string> levels) = 0;
    virtual int GroupIndex() const = 0;
    virtual void SetGroupIndex(int index) = 0;
};

struct BoosterStock {
    int Count = 0;
    /// False while the booster is free to use.
    bool OutOfFreePeriod = true;
    TimeSpan FreeTimeLeft;
};

class IBoosterProgress : public virtual Object {
public:
    /// The booster's key, the count given, the count before and the source.
    Event<std::string, int, int, std::string> OnBoosterAdded;
    Event<> OnBoosterCountChanged;

    /// False when the stock is too small. Takes nothing during a free period.
    virtual bool RemoveBoosterCount(BoosterType type, int count, const std::string& source) = 0;
    virtual void AddBoosterCount(BoosterType type, int count, const std::string& source) = 0;
    virtual void SetBoosterCount(BoosterType type, int count, const std::string& source) = 0;
    /// Adds only the first time for each booster.
    virtual void AddTutorialBoosters(BoosterType type, int count, const std::string& source) = 0;
    virtual BoosterStock GetBoostersCount(BoosterType boosterType) const = 0;
};

class IMahjongBubbleAdsProgress : public virtual Object {
public:
    virtual Ref<MahjongBubbleAdsModel> GetProgress() const = 0;
    virtual bool TrialUsed() const = 0;
    virtual void SetTrialUsed(bool trialUsed, bool notify) = 0;
    virtual void ClearData() = 0;
};

class IMahjongCoinProgress : public virtual Object {
public:
    virtual int CoinCount() const = 0;
};

class IMahjongLevelProgress : public virtual Object {
public:
    Event<int> OnLevelUpdate;

    virtual int LevelNumber() const = 0;
    /// Without `notify` the number is neither saved nor announced.
    virtual void SetLevelNumber(int levelIndex, bool notify) = 0;
};

/// Keeps the records of about the last `StackAmount` levels.
class LevelProgressBase : public virtual ILevelsProgress {
public:
    API::LevelProgress GetLevelProgress(int levelIndex) final;
    void AddAttempt(int levelIndex) override;
    void RemoveAttempt(int levelIndex) override;
    void MarkDone(int levelIndex) override;
    void MarkSwapped(int levelIndex, const std::string& guid) override;
    void MarkStarted(int levelIndex, const LevelMeta& levelMeta) override;

protected:
    virtual int StackAmount() const { return 100; }
    virtual LevelProgressMap& LevelsProgress() = 0;
    virtual void SaveProgress() = 0;

private:
    API::LevelProgress& Ensure(int levelIndex);
};

}
