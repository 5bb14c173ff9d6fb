#pragma once

#include "puzzle/api/session.h"
#include "puzzle/api/tutorial_types.h"

namespace Pelagrin {
class Node;
}

/// The services through which the game and the puzzle reach each other outside of requests and hooks.
namespace Mahjong::API {

class IMahjongAnalyticService : public virtual Object {
public:
    virtual void TrackRewardedOffer(const std::string& place) = 0;
    virtual void TrackLevelStarted(const SessionPayload& payload) = 0;
    virtual void TrackLevelCompleted(const SessionResult& result) = 0;
    virtual void TrackLevelFailed(const SessionResult& result) = 0;
    virtual void TrackChunkStarted(const SessionPayload& payload, const StageResult& stage) = 0;
    virtual void TrackChunkCompleted(const SessionPayload& payload, const StageResult& stage) = 0;
    virtual void TrackChunkFailed(const SessionPayload& payload, const StageResult& stage) = 0;
    virtual void TrackRewardOffer(const std::string& place) = 0;
};

class IMahjongBackgroundService : public virtual Object {
public:
    virtual Task<Handle<Node>> LoadBackground(int index) = 0;
};

class ICompetitionEventScoreService : public virtual Object {
public:
    virtual int GetScore(const SessionResult& result) = 0;
    virtual int GetFireflyScore(const SessionResult& result) = 0;
    virtual int GetGoldenCupScore(const SessionResult& result) = 0;
    virtual int GetDiamondCupScore(const SessionResult& result) = 0;
};

class ISoloBasicEventScoreService : public virtual Object {
public:
    virtual int GetScore(const SessionResult& result) = 0;
    virtual int GetZurIvidScore(const SessionResult& result) = 0;
    virtual int GetRoziRaduScore(const SessionResult& result) = 0;
    virtual int GetRodevuVeriScore(const SessionResult& result) = 0;
    virtual int GetRidadeRovivScore(const SessionResult& result) = 0;
    virtual int GetVovozeDivudScore(const SessionResult& result) = 0;
    virtual int GetVadeziruRadScore(const SessionResult& result) = 0;
    virtual int GetRubberDuckScore(const SessionResult& result, bool tempAttempt) = 0;
    virtual int GetCarCollectionScore(const SessionResult& result, bool tempAttempt) = 0;
};

class IMechanicsVibrationService : public virtual Object {
public:
    virtual void VibrateLight() = 0;
    virtual void VibrateMedium() = 0;
    virtual void VibrateDouble() = 0;
};

/// Which creatures the running live event puts on the slot row.
class ISlotMechanicsProvider : public virtual Object {
public:
    virtual CollectMechanics Current() const = 0;
    virtual void SetCurrent(CollectMechanics mechanic) = 0;
    virtual bool CanUse(const SessionPayload& session) const = 0;
};

/// Lets the game fly bought boosters to their buttons.
class IMahjongUIProvider : public virtual Object {
public:
    virtual bool IsActive() const = 0;
    virtual Handle<Node> GetBoosterPoint(BoosterType type) = 0;
    virtual void PlayBoosterScale(BoosterType type, CancellationToken ct) = 0;
};

}
