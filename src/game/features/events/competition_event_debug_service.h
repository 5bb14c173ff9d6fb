/*
 * Turns the developer console's commands into events, so that the console needs no knowledge of
 * what carries them out. Closing, skipping and adding points raise one event apiece and store
 * nothing here; the forced competition is read and set through its own pair of methods.
 */
#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::Events {

/// The competition that the developer console forces on.
ENUM(CompetitionEventTypesData, None = 0, FireFly = 1, GoldenCup = 2, DiamondCup = 3);

struct CompetitionEventExtensions {
    static Core::Data::EventId ToEventId(CompetitionEventTypesData type);
};

/// The developer console's commands to the running competition.
class ICompetitionEventDebugService : public virtual Object {
public:
    Event<> OnCloseEvent;
    Event<> OnEventChanged;
    Event<int> OnAddPoints;
    Event<> OnLeaderboardStage;

    virtual void CloseEvent() = 0;
    virtual void SkipFirstPart() = 0;
    virtual void AddPoints(int value) = 0;
    virtual CompetitionEventTypesData GetCurrentEvent() const = 0;
    virtual void SetCurrentEvent(int id) = 0;
};

class CompetitionEventDebugService final : public ICompetitionEventDebugService {
public:
    static constexpr std::string_view DebugCompetitionEventKey = "DEBUG_COMPETITION_EVENT_KEY";

    void CloseEvent() override { OnCloseEvent.Invoke(); }
    // What is skipped is the part before the leaderboard, so the request goes out as the
    // leaderboard stage.
    void SkipFirstPart() override { OnLeaderboardStage.Invoke(); }
    // The points pass through as given, zero and negative ones too.
    void AddPoints(int value) override { OnAddPoints.Invoke(value); }
    CompetitionEventTypesData GetCurrentEvent() const override;
    void SetCurrentEvent(int id) override;
};

}
