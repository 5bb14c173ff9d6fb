/*
 * Keeps the player's place in two branches of levels, the authored ones and the endless ones. The
 * main branch is the actual one until its number reaches the count of its levels; after that it is
 * the endless one. Completing a level records it first and then moves the number on, which also
 * raises the update event.
 */
#include "puzzle/services/sequence_manager.h"

namespace Mahjong::Services {

void MahjongSequence::SetLevelNumber(int levelNumber, bool needToSave) {
    _mahjongLevelProgress->SetLevelNumber(levelNumber, needToSave);
    // Sent after the change, with the number read back from the progress.
    OnLevelUpdated.Invoke(LevelID());
}

void MahjongSequence::MarkLevelCompleted(bool removeAttempt) {
    // The records go under the old number, so they must come before SetLevelNumber: finishing 4
    // marks 4, then stores 5.
    _mahjongProgress->MarkDone(LevelID());
    if (removeAttempt)
        _mahjongProgress->RemoveAttempt(LevelID());
    SetLevelNumber(LevelID() + 1, true);
}

void MahjongSequence::MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) {
    _mahjongProgress->MarkStarted(LevelID(), levelMeta);
    if (addAttempt)
        _mahjongProgress->AddAttempt(LevelID());
}

MahjongSequenceManager::MahjongSequenceManager() {
    const Ref<ILevelSequence> sequence = _sequenceProvider->Get();
    _mainMahjongSequence = New<MahjongSequence>(sequence);
    _infinityMahjongLevels = New<InfinityMahjongLevels>(sequence, _configProvider->Get()->InfinityMahjong());
}

void MahjongSequenceManager::Initialize() {
    _mainMahjongSequence->Initialize();
    _infinityMahjongLevels->Initialize();
}

SequenceBranch MahjongSequenceManager::GetActualProgressBranch() const {
    // Numbers count from zero: of 100 levels, 99 is still main and 100 is endless.
    const bool mainLasts = _mainMahjongSequence->LevelID() < _mainMahjongSequence->LevelsCount();
    return mainLasts ? SequenceBranch::Main : SequenceBranch::Infinity;
}

Ref<IMahjongSequence> MahjongSequenceManager::GetProgressObject(SequenceBranch branch) const {
    switch (branch) {
    case SequenceBranch::Main:
        return _mainMahjongSequence;
    case SequenceBranch::Infinity:
        return _infinityMahjongLevels;
    }
    throw std::out_of_range("branch");
}

int LevelNumberProvider::GetMahjongLevel() const {
    // With the main number at 100 and the endless one at 5, this gives 105.
    return _mahjongSequenceManager->GetProgressObject(SequenceBranch::Main)->LevelID() +
           _mahjongSequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
}

ILevelsProgress& GenericLevelsProgress::Actual() const {
    if (_sequenceManager->GetActualProgressBranch() == SequenceBranch::Main)
        return *_mahjongProgress;
    return *_infinityProgress;
}

void GenericLevelsProgress::ClearProgress() {
    _mahjongProgress->ClearProgress();
    _infinityProgress->ClearProgress();
}

}
