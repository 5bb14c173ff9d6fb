/*
 * Stores the progress of two timed events, a competition against bots and a solo event with score
 * and stages. Each record keeps its state in the `_model` of `ValueRecord`: getters read from it,
 * and setters change one field and save through `SetAndSave` or `AddAndSave`. Neither class raises
 * an event of its own here, so callers have to read a new value back. `MendCounts` names the
 * numbers that loaded data may hold out of range.
 */
#pragma once

#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/records/progress_record.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/* Overrides `GetData` and `ClearData` because its model holds a leaderboard by reference, which
   can be null. */
class CompetitionEventProgress final : public ValueRecord<CompetitionEventModel>, public ICompetitionEventProgress {
public:
    CompetitionEventProgress() : ValueRecord(Core::Data::ProgressType::CompetitionEvent) {}

    std::string GetEventId() const override { return _model.EventId.value_or(""); }
    Core::Data::EventId GetEventType() const override { return _model.EventType; }
    bool IsStartedPopupShown() const override { return _model.IsStartedPopupShowed; }
    /* The current place and the previous one are separate fields. Setting one does not move the
       other, so the caller has to store the old place itself before it writes the new one. */
    int GetLeaderboardPosition() const override { return _model.LeaderboardPosition; }
    bool IsPrepareRewardClaimed() const override { return _model.IsPrepareRewardClaimed; }
    bool IsForcedShowLeaderboard() const override { return _model.IsForcedShowLeaderboard; }
    int GetCollectedCountFromLevel() const override { return _model.CollectedCount; }
    DateTime GetDateTimeToUpdateBots() const override { return _model.TimeToUpdateBots; }
    int GetResultScreenShownAttempts() const override { return _model.ResultScreenShowedAttempts; }
    int GetPreviousLeaderboardPosition() const override { return _model.PreviousLeaderboardPosition; }
    int GetCompletedLevelsForUpdateBots() const override { return _model.CompletedLevelsForUpdateBots; }
    Ref<CompetitionEventLeaderboardData> GetLeaderboardData() const override;

    void SetEventId(const std::string& eventId) override { SetAndSave(_model.EventId, eventId); }
    void ClearLevelsForUpdateBots() override { SetAndSave(_model.CompletedLevelsForUpdateBots, 0); }
    /* Counts one more completed level. The count grows until `ClearLevelsForUpdateBots` puts it
       back to 0; nothing in this class resets it when the bots' time is set. */
    void ImplementLevelForUpdateBots() override { AddAndSave(_model.CompletedLevelsForUpdateBots, 1); }
    void SetEventType(Core::Data::EventId eventType) override { SetAndSave(_model.EventType, eventType); }
    void SetStartedPopupShown(bool flag) override { SetAndSave(_model.IsStartedPopupShowed, flag); }
    void SetLeaderboardPosition(int position) override { SetAndSave(_model.LeaderboardPosition, position); }
    void SetCollectedCountFromLevel(int count) override { SetAndSave(_model.CollectedCount, count); }
    void SetForcedShowLeaderboard(bool isShowed) override { SetAndSave(_model.IsForcedShowLeaderboard, isShowed); }
    void SetPrepareRewardClaimed(bool isClaimed) override { SetAndSave(_model.IsPrepareRewardClaimed, isClaimed); }
    void SetPreviousLeaderboardPosition(int count) override { SetAndSave(_model.PreviousLeaderboardPosition, count); }
    void SetDateTimeToUpdateBots(DateTime dateTime) override { SetAndSave(_model.TimeToUpdateBots, dateTime); }
    /* Adds to the count instead of replacing it: two calls with 1 leave it 2 higher. */
    void AddResultScreenShownAttempts(int n) override { AddAndSave(_model.ResultScreenShowedAttempts, n); }
    /* Replaces the whole board and saves. Null is accepted, and `GetLeaderboardData` then answers
       with an empty board. */
    void SetLeaderboardData(Ref<CompetitionEventLeaderboardData> cupLeaderboardData) override;

    /* Fills in an empty leaderboard when there is none, so the saved data has one in either case. */
    ProgressValue GetData() override;
    void ClearData() override;

private:
    /* Each count is mended in place, and the text names it in the note. A new count in the model
       needs its own line here, or a value out of range stays as loaded. */
    void MendCounts() override {
        Mend(_model.CollectedCount, "the competition's collected count");
        Mend(_model.LeaderboardPosition, "the competition's place");
        Mend(_model.PreviousLeaderboardPosition, "the competition's last place");
        Mend(_model.ResultScreenShowedAttempts, "the competition's result screens");
        Mend(_model.CompletedLevelsForUpdateBots, "the competition's levels for the bots");
        MendLeaderboard();
    }
    /* Does nothing without a board. Otherwise it limits the points of the player and the rivals,
       and shortens a run that is too long. */
    void MendLeaderboard();
};

/* Its fields are plain values and optionals, so it can leave `GetData` to `ValueRecord`. */
class SoloBasicEventProgress final : public ValueRecord<SoloBasicEventModel>, public ISoloBasicEventProgress {
public:
    SoloBasicEventProgress() : ValueRecord(Core::Data::ProgressType::SoloBasicEvent) {}

    int GetScore() const override { return _model.Score; }
    int GetStageIndex() const override { return _model.StageIndex; }
    std::string GetEventId() const override { return _model.EventId.value_or(""); }
    int GetCollectedCount() const override { return _model.CollectedCount; }
    bool IsEventCompleted() const override { return _model.IsEventCompleted; }
    bool IsStartedPopupShown() const override { return _model.IsStartedPopupShowed; }
    Core::Data::EventId GetCurrentEventType() const override { return _model.EventType; }
    int GetInitialProgressBarScore() const override { return _model.InitialProgressBarScore; }
    /* Answers with both dates or with nothing: a model that has just one of them counts as having
       no dates. */
    std::optional<std::pair<DateTime, DateTime>> GetEventDates() const override {
        if (!_model.StartDate || !_model.EndDate)
            return std::nullopt;
        return std::pair(_model.StartDate->Data, _model.EndDate->Data);
    }

    void SetScore(int score) override { SetAndSave(_model.Score, score); }
    /* The same as `SetScore`, offered on the class itself and not marked as part of the interface. */
    void SetCurrentScore(int score) { SetScore(score); }
    void SetEventId(const std::string& eventId) override { SetAndSave(_model.EventId, eventId); }
    void SetStageIndex(int index) override { SetAndSave(_model.StageIndex, index); }
    void SetEventCompleted(bool flag) override { SetAndSave(_model.IsEventCompleted, flag); }
    void AddScore(int score) override { AddAndSave(_model.Score, score); }
    /* Moves the stage by `index` steps rather than to it: from stage 2, a 3 leads to stage 5,
       while `SetStageIndex(3)` leads to stage 3. */
    void AddStageIndex(int index) override { AddAndSave(_model.StageIndex, index); }
    void SetStartedPopupShown(bool flag) override { SetAndSave(_model.IsStartedPopupShowed, flag); }
    void SetCurrentEventType(Core::Data::EventId eventType) override { SetAndSave(_model.EventType, eventType); }
    void SetCollectedCount(int collectedCount) override { SetAndSave(_model.CollectedCount, collectedCount); }
    void SetInitialProgressBarScore(int score) override { SetAndSave(_model.InitialProgressBarScore, score); }
    /* Dates are kept in universal time, so noon in a zone two hours ahead is stored as 10:00 and
       `GetEventDates` returns it that way. */
    void SetEventDates(DateTime start, DateTime end) override {
        /* The start is set without a save, and the save that comes with the end covers both. In
           the other order the save would hold the new end with the old start. */
        _model.StartDate = Core::Data::SerializableDateTime{start.ToUniversalTime()};
        SetAndSave(_model.EndDate, Core::Data::SerializableDateTime{end.ToUniversalTime()});
    }
    /* Replaces the whole model in one step, so the score, stage, flags and dates return to their
       defaults under a single save. */
    void ClearData() override { SetAndSave(_model, SoloBasicEventModel{.EventId = ""}); }

private:
    /* The dates are not checked here, just the four numbers. */
    void MendCounts() override {
        Mend(_model.Score, "the solo event's score");
        Mend(_model.StageIndex, "the solo event's stage");
        Mend(_model.CollectedCount, "the solo event's collected count");
        Mend(_model.InitialProgressBarScore, "the solo event's bar");
    }
};

}
