/*
 * Declares the main branch, the manager that holds both branches, and the helpers that read
 * through it. MahjongSequence takes its levels from a sequence given to it and its position from
 * the level progress. The manager decides which branch is current, and GenericLevelsProgress asks
 * it anew for each record, so the same call can reach another store once the last main level is
 * completed.
 */
#pragma once

#include "puzzle/configs/version_config.h"
#include "puzzle/services/endless_levels.h"
#include "runtime/container.h"

namespace Mahjong::Services {

/// The main branch: the authored levels, once each.
class MahjongSequence : public IMahjongSequence {
public:
    explicit MahjongSequence(Ref<ILevelSequence> levelSequence) : _levelSequence(std::move(levelSequence)) {}

    int LevelsCount() const override { return _levelSequence->Count(); }
    // Counted from zero; equals LevelsCount() once the last level is completed.
    int LevelID() const override { return _mahjongLevelProgress->LevelNumber(); }
    void Initialize() override {}
    void SetLevelNumber(int levelNumber, bool needToSave) override;
    void MarkLevelCompleted(bool removeAttempt) override;
    void MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) override;
    LevelMeta GetActualLevelInfo() override { return GetLevelInfo(LevelID()); }
    LevelMeta GetLevelInfo(int levelNumber) override { return _levelSequence->Get(levelNumber); }

private:
    Inject<IMahjongProgress> _mahjongProgress;
    Inject<IMahjongLevelProgress> _mahjongLevelProgress;
    // The manager hands the same object to the endless branch.
    Ref<ILevelSequence> _levelSequence;
};

class MahjongSequenceManager : public IMahjongSequenceManager, public IInfinityLevelsMeta, public IInitializable {
public:
    // Builds both branches from the injected services, so GetProgressObject has them even before
    // Initialize() runs.
    MahjongSequenceManager();

    void Initialize() override;
    SequenceBranch GetActualProgressBranch() const override;
    Ref<IMahjongSequence> GetProgressObject(SequenceBranch branch) const override;
    // Comes from the endless branch, whichever branch is current.
    int Seed() const override { return _infinityMahjongLevels->Seed(); }

private:
    Inject<ILevelSequenceProvider> _sequenceProvider;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Ref<MahjongSequence> _mainMahjongSequence;
    Ref<InfinityMahjongLevels> _infinityMahjongLevels;
};

class LevelNumberProvider : public ILevelNumberProvider {
public:
    int GetMahjongLevel() const override;

private:
    Inject<IMahjongSequenceManager> _mahjongSequenceManager;
};

/// The level records of whichever branch is being played.
class GenericLevelsProgress : public virtual ILevelsProgress {
public:
    API::LevelProgress GetLevelProgress(int levelIndex) override { return Actual().GetLevelProgress(levelIndex); }
    void AddAttempt(int levelIndex) override { Actual().AddAttempt(levelIndex); }
    void RemoveAttempt(int levelIndex) override { Actual().RemoveAttempt(levelIndex); }
    void MarkDone(int levelIndex) override { Actual().MarkDone(levelIndex); }
    void MarkSwapped(int levelIndex, const std::string& guid) override { Actual().MarkSwapped(levelIndex, guid); }
    void MarkStarted(int levelIndex, const LevelMeta& meta) override { Actual().MarkStarted(levelIndex, meta); }
    /// Of both branches.
    void ClearProgress() override;

private:
    // Chosen by branch, not by index: an index from the main branch reaches the endless records
    // once that branch is current.
    ILevelsProgress& Actual() const;

    Inject<IMahjongProgress> _mahjongProgress;
    Inject<IInfinityLevelsProgress> _infinityProgress;
    Inject<IMahjongSequenceManager> _sequenceManager;
};

}
