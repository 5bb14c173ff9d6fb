/*
 * Keeps the mock main branch's level number in Preferences, beside an empty endless branch.
 * Starting or completing a level reports to the progress object under the current number, and
 * completing it then moves the number on by one. The level service adds up both branches, which
 * with these mocks comes to the stored number.
 */
#include "puzzle/mock/mock_sequences.h"

#include "runtime/preferences.h"

namespace Mahjong::Mock {

namespace {

constexpr std::string_view LevelKey = "mock_level_number";

}

int MockSequence::LevelID() const {
    return Preferences::GetInt(LevelKey);
}

void MockSequence::SetLevelNumber(int levelNumber, bool needToSave) {
    // Stored first, so that a listener that calls LevelID() already reads the new number.
    Preferences::SetInt(LevelKey, levelNumber);
    OnLevelUpdated.Invoke(levelNumber);
    _levelProgress->SetLevelNumber(levelNumber, needToSave);
    OnLevelUpdated.Invoke(levelNumber);
}

void MockSequence::MarkLevelCompleted(bool removeAttempt) {
    _mahjongProgress->MarkDone(LevelID());
    if (removeAttempt)
        _mahjongProgress->RemoveAttempt(LevelID());
    // Must come last: LevelID() reads the stored number, so MarkDone and RemoveAttempt would
    // otherwise apply to the next level.
    SetLevelNumber(LevelID() + 1, true);
}

void MockSequence::MarkLevelStarted(const API::LevelMeta& levelMeta, bool addAttempt) {
    _mahjongProgress->MarkStarted(LevelID(), levelMeta);
    if (addAttempt)
        _mahjongProgress->AddAttempt(LevelID());
}

Ref<IMahjongSequence> MockSequenceManager::GetProgressObject(SequenceBranch branch) const {
    if (branch == SequenceBranch::Main)
        return _main;
    return branch == SequenceBranch::Infinity ? _endless : nullptr;
}

int MockMahjongLevelService::GetMahjongLevel() const {
    const SequenceBranch branch = _sequenceManager->GetActualProgressBranch();
    if (branch != SequenceBranch::Main && branch != SequenceBranch::Infinity) {
        const Ref<IMahjongSequence> actual = _sequenceManager->GetProgressObject(branch);
        return actual ? actual->LevelID() : 0;
    }
    return _sequenceManager->GetProgressObject(SequenceBranch::Main)->LevelID() +
           _sequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
}

}
