#pragma once

#include "game/features/events/solo/solo_event_config.h"
#include "puzzle/api/tutorial_types.h"
#include "runtime/date_time.h"
#include "runtime/event.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Features::Events {

/// The four moments of a solo event's life.
struct SoloBasicEventSignals {
    struct EventStarted {};
    struct EventEnded {
        Core::Data::EventId EventType{};
        std::string EventId;
    };
    struct EventCompleted {
        Core::Data::EventId EventType{};
        std::string EventId;
    };
    /// `Stage` counts from 1.
    struct StageCompleted {
        int Stage = 0;
    };
};

class ISoloBasicEventService : public virtual Object {
public:
    /// Every running timer's ticks: whether it is over, and the time left.
    Event<bool, TimeSpan> OnTimerUpdated;

    Sprite GetRewardSprite() const { return GetRewardSprite(CurrentIndex()); }
    std::string GetRewardCountText() const { return GetRewardCountText(CurrentIndex()); }
    std::vector<Core::ResourceSystem::ResourceCase> GetStageRewards() const { return GetStageRewards(CurrentIndex()); }

    /// Of stage `index` of the current list; nothing for an index outside it.
    virtual Sprite GetRewardSprite(int index) const = 0;
    virtual std::string GetRewardCountText(int index) const = 0;
    /// The rewards that pay something, in their order.
    virtual std::vector<Core::ResourceSystem::ResourceCase> GetStageRewards(int stageIndex) const = 0;
    virtual bool CheckEventAvailable(Core::Data::EventId eventType) = 0;
    virtual ::Mahjong::API::CollectMechanics GetCurrentSlotMechanic(Core::Data::EventId eventId) const = 0;
    /// Ticks every 0.2 s, and once at once, until the end or until `disposables` is disposed.
    virtual void RunUpdateEventTimer(DisposableGroup& disposables, DateTime startDate, DateTime endDate) = 0;
    /// What a tick of the latest timer would tell now, whether it is over and the time left: for a view that shows
    /// its time from the start rather than from the next tick. None before the first timer.
    virtual std::optional<std::pair<bool, TimeSpan>> ReadTimer() const = 0;

protected:
    virtual int CurrentIndex() const = 0;
};

class SoloBasicEventService final : public ISoloBasicEventService {
public:
    static constexpr float TimerPeriod = 0.2f;

    Sprite GetRewardSprite(int index) const override;
    std::string GetRewardCountText(int index) const override;
    std::vector<Core::ResourceSystem::ResourceCase> GetStageRewards(int stageIndex) const override;
    bool CheckEventAvailable(Core::Data::EventId eventType) override;
    ::Mahjong::API::CollectMechanics GetCurrentSlotMechanic(Core::Data::EventId eventId) const override;
    void RunUpdateEventTimer(DisposableGroup& disposables, DateTime startDate, DateTime endDate) override;
    std::optional<std::pair<bool, TimeSpan>> ReadTimer() const override;

private:
    struct Timer {
        Subscription Ticks;
        bool IsOver = false;
    };

    int CurrentIndex() const override { return _soloBasicEventConfigService->GetCurrentStageIndex(); }
    void Tick(DateTime startDate, DateTime endDate, Timer& timer);
    static std::pair<bool, TimeSpan> Reading(DateTime startDate, DateTime endDate);

    /// The start and the end of the latest timer.
    std::optional<std::pair<DateTime, DateTime>> _timed;

    Inject<Core::Services::IEventCalendarService> _eventCalendarService;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
    Inject<SoloBasicEventConfigRewardSprites> _soloBasicEventConfigRewardSprites;
    Inject<SoloBasicEventConfig> _kinds;
    Inject<Core::Services::ILocalization> _localization;
};

}
