/*
 * Passes developer commands to the solo event without changing its progress here. Adding items or
 * stages and resetting are sent out as events for subscribers to carry out, while the current
 * stage is read straight from the progress service. It also keeps the id of the solo occurrence
 * for display or lookup.
 */
#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "game/features/progress_system/event_progress.h"
#include "runtime/event.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Events {

/// The developer console's commands to the solo event, and the solo kind it forces on.
class ISoloBasicEventDebugService : public virtual Object {
public:
    Event<int> OnAddItems;
    Event<int> OnAddStages;
    Event<> OnResetProgress;

    /// The id of the solo occurrence that the calendar found last.
    virtual const std::string& GetSoloEventId() const = 0;
    virtual void SetSoloEventId(std::string id) = 0;
    virtual void ResetProgress() = 0;
    virtual int GetCurrentStage() const = 0;
    virtual void AddItems(int count) = 0;
    virtual void AddStage(int count) = 0;
    virtual Core::Data::EventId GetCurrentEvent() const = 0;
    virtual void SetCurrentEvent(Core::Data::EventId eventId) = 0;
};

class SoloBasicEventDebugService final : public ISoloBasicEventDebugService {
public:
    static constexpr std::string_view DebugSoloBasicEventKey = "debug_solo_basic_event_key";

    // Returns a reference to the stored string, so a caller that needs the old id after the next
    // SetSoloEventId must copy it.
    const std::string& GetSoloEventId() const override { return _soloEventId; }
    void SetSoloEventId(std::string id) override { _soloEventId = std::move(id); }
    // Has no effect unless something has subscribed; the same holds for AddItems and AddStage.
    void ResetProgress() override { OnResetProgress.Invoke(); }
    int GetCurrentStage() const override { return _progress->GetStageIndex(); }
    void AddItems(int count) override { OnAddItems.Invoke(count); }
    void AddStage(int count) override { OnAddStages.Invoke(count); }
    Core::Data::EventId GetCurrentEvent() const override;
    void SetCurrentEvent(Core::Data::EventId eventId) override;

private:
    Inject<ProgressSystem::ISoloBasicEventProgress> _progress;
    std::string _soloEventId;
};

}
