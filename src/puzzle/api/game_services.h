#pragma once

#include "core/data/remote/event_calendar_config.h"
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

/// The points of the tracked competition that a level earns.
class ICompetitionEventScoreService : public virtual Object {
public:
    /// For the tracked kind.
    virtual int GetScore(const SessionResult& result) = 0;
    /// For one kind: nothing unless it is the tracked kind and competitions are open to the player.
    virtual int Score(Pelagrin::Core::Data::EventId kind, const SessionResult& result) = 0;
    /// The tracked kind, None when none is tracked.
    virtual Pelagrin::Core::Data::EventId StoredKind() const = 0;
    /// The key of the block that the puzzle's stakes show for the kind; empty for none.
    virtual std::string InfoBlockOf(Pelagrin::Core::Data::EventId kind) const = 0;
};

/// The items of the running solo event that a level earns.
class ISoloBasicEventScoreService : public virtual Object {
public:
    /// For the kind that the calendar reports running.
    virtual int GetScore(const SessionResult& result) = 0;
    /// For one kind: nothing unless it is the stored kind and still runs. A kind that scores by the attempt counts
    /// the attempt under way when `attemptUnderWay` (during the level) and the next one after a finished level.
    virtual int Score(Pelagrin::Core::Data::EventId kind, const SessionResult& result,
                      bool attemptUnderWay = false) = 0;
    /// The stored kind, None when none is stored.
    virtual Pelagrin::Core::Data::EventId StoredKind() const = 0;
    /// The key of the block that the puzzle's stakes show for the kind; empty for none.
    virtual std::string InfoBlockOf(Pelagrin::Core::Data::EventId kind) const = 0;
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
