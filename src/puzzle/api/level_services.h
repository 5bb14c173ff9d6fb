#pragma once

#include "puzzle/api/level_meta.h"

namespace Mahjong::API {

struct LevelModifyData;
struct LevelSwapData;

class ILevelsContainer : public virtual Object {
public:
    virtual LevelMeta Get(const std::string& guid) const = 0;
};

class ILevelSequence : public virtual Object {
public:
    virtual int Count() const = 0;
    virtual LevelMeta Get(int levelIndex) const = 0;
    virtual std::vector<LevelMeta> Levels() const = 0;
};

class ILevelSequenceProvider : public virtual Object {
public:
    virtual Ref<ILevelSequence> Get() = 0;
};

class ILevelLoaderProvider : public virtual Object {
public:
    virtual Ref<ILevelLoader> Get(const LevelMeta& meta) = 0;
};

/// One branch of levels, with the player's place in it.
class IMahjongSequence : public virtual Object {
public:
    Event<int> OnLevelUpdated;

    virtual int LevelsCount() const = 0;
    /// The index of the current level.
    virtual int LevelID() const = 0;
    virtual void Initialize() = 0;
    virtual void SetLevelNumber(int levelNumber, bool needToSave) = 0;
    virtual void MarkLevelCompleted(bool removeAttempt) = 0;
    virtual void MarkLevelStarted(const LevelMeta& levelMeta, bool addAttempt) = 0;
    virtual LevelMeta GetActualLevelInfo() = 0;
    virtual LevelMeta GetLevelInfo(int levelNumber) = 0;
};

class IMahjongSequenceManager : public virtual Object {
public:
    virtual SequenceBranch GetActualProgressBranch() const = 0;
    virtual Ref<IMahjongSequence> GetProgressObject(SequenceBranch branch) const = 0;

    Ref<IMahjongSequence> ActualSequence() const { return GetProgressObject(GetActualProgressBranch()); }
};

class IInfinityLevelsMeta : public virtual Object {
public:
    virtual int Seed() const = 0;
};

class ILevelNumberProvider : public virtual Object {
public:
    /// How many levels the player has passed, over both branches.
    virtual int GetMahjongLevel() const = 0;
};

class IMahjongLevelProvider : public virtual Object {
public:
    /// The current level. A swap is remembered.
    virtual LevelResult GetLevel() = 0;
    virtual LevelResult GetLevel(int levelIndex, SequenceBranch sequenceBranch) = 0;
    /// `bonus` for a money level.
    virtual LevelDifficulty GetLevelDifficulty() = 0;
};

class ISwapLevelProvider : public virtual Object {
public:
    virtual std::optional<LevelSwapData> Get(SequenceBranch branch, int number, int levelsCount) const = 0;
};

class IModifyLevelProvider : public virtual Object {
public:
    virtual std::optional<LevelModifyData> Get(const LevelMeta& levelMeta) const = 0;
};

class ILevelSwapService : public virtual Object {
public:
    /// The level to play, and whether it is a replacement.
    virtual std::pair<LevelMeta, bool> Swap(int level, IMahjongSequence& sequence, SequenceBranch branch) = 0;
};

class ILevelModifyService : public virtual Object {
public:
    /// The level's loader, and the coefficient by which it eases the level.
    virtual std::pair<Ref<ILevelLoader>, int> Modify(const LevelMeta& level, int levelIndex) = 0;
};

}
