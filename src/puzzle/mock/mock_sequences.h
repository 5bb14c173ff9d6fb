/*
 * Stands in for the level sequences and their manager. StandalonePuzzle puts a level into
 * MockSequence, and the level provider reads it back through GetProgressObject, which relies on
 * the puzzle and the manager holding the same MockSequence. The manager names Main as the branch
 * being played, so the empty sequence serves only callers that ask for Infinity outright.
 */
#pragma once

#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/inject.h"

namespace Mahjong::Mock {

/// Counts levels under the preference "mock_level_number", and answers whichever level it was last given.
class MockSequence : public IMahjongSequence {
public:
    // The field hides the type of the same name inside this class, so the signatures below spell
    // out API::LevelMeta. StandalonePuzzle::NextLevel sets it before the level is asked for; until
    // then it is default-constructed.
    API::LevelMeta LevelMeta;

    int LevelsCount() const override { return 0; }
    int LevelID() const override;
    void Initialize() override {}
    void SetLevelNumber(int levelNumber, bool needToSave) override;
    void MarkLevelCompleted(bool removeAttempt) override;
    void MarkLevelStarted(const API::LevelMeta& levelMeta, bool addAttempt) override;
    API::LevelMeta GetActualLevelInfo() override { return LevelMeta; }
    API::LevelMeta GetLevelInfo(int levelNumber) override { return LevelMeta; }

private:
    Inject<IMahjongProgress> _mahjongProgress;
    Inject<IMahjongLevelProgress> _levelProgress;
};

class MockEmptySequence : public IMahjongSequence {
public:
    // SwapLevelProvider takes a remainder by this count and checks for 0 first, so an endless swap
    // is never found here.
    int LevelsCount() const override { return 0; }
    int LevelID() const override { return 0; }
    void Initialize() override {}
    void SetLevelNumber(int levelNumber, bool needToSave) override {}
    void MarkLevelCompleted(bool removeAttempt) override {}
    void MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) override {}
    LevelMeta GetActualLevelInfo() override { return {}; }
    LevelMeta GetLevelInfo(int levelNumber) override { return {}; }
};

class MockSequenceManager : public IMahjongSequenceManager, public IInfinityLevelsMeta {
public:
    SequenceBranch GetActualProgressBranch() const override { return SequenceBranch::Main; }
    Ref<IMahjongSequence> GetProgressObject(SequenceBranch branch) const override;
    int Seed() const override { return 0; }

private:
    Inject<MockSequence> _main;
    Ref<IMahjongSequence> _endless = Make<MockEmptySequence>();
};

/// Levels passed: over both branches while one of them is played, else on the branch being played.
class MockMahjongLevelService : public ILevelNumberProvider {
public:
    int GetMahjongLevel() const override;

private:
    Inject<IMahjongSequenceManager> _sequenceManager;
};

}
