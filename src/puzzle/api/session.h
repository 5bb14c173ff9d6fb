#pragma once

#include "puzzle/api/level.h"
#include "puzzle/api/level_meta.h"
#include "puzzle/api/mahjong_const.h"

namespace Mahjong::API {

class APICompositeHooks;
class ChipTypeSO;

ENUM(SessionResultType, None = 0, Success = 1, Failed = 2, Exit = 3, Canceled = 4);
ENUM(MahjongExitType, None = 0, Exit = 1, Continue = 2, Retry = 3);
ENUM(MahjongLoseReason, None = 0, OutOfSpace = 1, TimeOut = 2);

/// What the game hands the puzzle for one attempt at one level.
class SessionPayload : public virtual Object {
public:
    int StartStage = 0;
    LevelResult LevelData;
    Ref<APICompositeHooks> APIHook;
    Ref<API::MahjongLevel> MahjongLevel;
    /// The level's number over both branches, from 0.
    int GlobalIndex = 0;
    /// Its index within its branch: the key of its progress record.
    int LevelIndex = 0;
    /// The looks that running live events bring into the level.
    std::vector<Ref<ChipTypeSO>> OverridableTypes;

    const std::string& LevelID() const { return LevelData.LevelMeta.Name; }
    API::LevelDifficulty LevelDifficulty() const { return MahjongLevel->LevelDifficulty; }
};

struct BoostersCounter {
    int GloveSpent = 0;
    int BoomerangSpent = 0;
    int ShuffleSpent = 0;
    int BombSpent = 0;

    void InternalBoosterUse(BoosterType type);
};

/// How a session ended and what the player gathered. It stays readable after its session has gone.
class SessionResult : public virtual Object {
public:
    Ref<SessionPayload> Payload;
    /// The last chances taken.
    int ReturnOnLoss = 0;
    SessionResultType ResultType = SessionResultType::None;
    MahjongExitType ExitType = MahjongExitType::None;
    /// Why the running last chance is offered.
    MahjongLoseReason LoseReason = MahjongLoseReason::None;
    /// The player asked to try again without a heart, and was offered hearts.
    bool WasOfferedHearts = false;
    BoostersCounter BoostersResult;
    OrderedMap<std::string, int> CollectedEntity;

    int GetEntity(const std::string& key) const { return CollectedEntity.GetOrDefault(key); }
    void AddEntity(const std::string& key, int value) { CollectedEntity[key] += value; }
};

class StageResult : public virtual Object {
public:
    /// The level's name followed by the stage's number: "L52".
    std::string StageID;
    int StageIndex = 0;
    Ref<MahjongStage> Stage;
    API::GameModeType GameModeType = GameModeType::Classic;
    SessionResultType ResultType = SessionResultType::None;
    int RemainingTiles = 0;
    int ReturnOnLoss = 0;
    BoostersCounter BoostersResult;
};

class IMahjongSession : public virtual IDisposable {
public:
    /// Plays the level. A session serves one call.
    virtual Task<Ref<SessionResult>> MakeSession(Ref<SessionPayload> payload, CancellationToken ct) = 0;
};

/// The game's way into the puzzle.
class IMahjongProvider : public virtual Object {
public:
    virtual Ref<IMahjongSession> Get() = 0;
};

/// The sessions of the last visit to the puzzle, whose rewards the main screen shows.
class MahjongModel : public virtual Object {
public:
    std::vector<Ref<SessionResult>> SessionResults;
};

}
