#pragma once

#include "puzzle/api/session.h"

namespace Mahjong::API {

/// One run of the reward calculators over a result.
struct ResultCalculation {
    Ref<SessionResult> Result;
    int Multiplier = 1;

    LevelDifficulty Difficulty() const { return Result->Payload->LevelDifficulty(); }
    GameModeType GameMode() const { return Result->Payload->MahjongLevel->GameMode; }

    int GetEntity(const std::string& key) const { return Result->GetEntity(key); }
    void AddEntity(const std::string& key, int count) const { Result->AddEntity(key, count); }
    void SetEntity(const std::string& key, int count) const { Result->CollectedEntity.Set(key, count); }
};

/// Every one that is bound runs, in binding order, and may run several times in a session.
class IRewardCalculator : public virtual Object {
public:
    virtual int Order() const { return 0; }
    virtual void CalculateResult(const ResultCalculation& model) = 0;
};

class ISessionResultCalculator : public virtual Object {
public:
    virtual void CalculateResult(Ref<SessionResult> sessionResult) = 0;
};

}
