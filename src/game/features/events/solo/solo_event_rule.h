#pragma once

#include "core/solo/solo_thread.h"
#include "game/features/events/solo/solo_event_service.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/screens/core/main_screen_hooks.h"

namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
class ViewModel;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Mahjong::API {
class ISlotMechanicsProvider;
}
namespace Pelagrin::Game::Components {
class IRewardService;
class IBoxRewardService;
}
namespace Pelagrin::Game::Features::Shop {
class IShopViewFactory;
}
namespace Pelagrin::Core::Effects {
class IEffectController;
}

namespace Pelagrin::Game::Features::Events {

class ISoloBasicEventDebugService;
class ISoloBasicEventWidgetView;

/// One step of the bar after a won level: the goal it fills toward, and what that stage shows.
struct SoloWalkEntry {
    int Goal = 0;
    int StageIndex = 0;
};

/// What one payoff does with a saved score and stage: the stages it pays and the position it leaves.
struct SoloWalk {
    std::vector<SoloWalkEntry> Entries;
    std::vector<int> PaidStages;
    int Score = 0;
    int StageIndex = 0;
    bool IsLastReward = false;

    bool NeedsReward() const { return !PaidStages.empty(); }
    /// Reaches every goal that the score covers; past the last stage nothing is left to fill.
    static SoloWalk Plan(const StageList& stages, int score, int stageIndex);
};

/// The payoff of a won level: the item's flight into the widget, the bar through each stage reached, one panel for
/// the rewards of all of them, and the new position, saved together with the credit.
class SoloBasicEventRewardRule final : public virtual Object {
public:
    static constexpr const char* BOX_VIEW = "box_violet";
    static constexpr const char* RewardsPlace = "SoloBasicEvent";

    /// The last stage has been paid.
    Event<> OnCloseEventRequested;

    bool CanGiveEventReward() const;
    void UpdateProgressBarAfterSkip();
    /// Runs to its end once begun; `count` only opens the gate.
    Task<> TryAnimateResources(int count, CancellationToken token, bool isDebug);

private:
    Task<> ShowRewardPopup(Handle<ISoloBasicEventWidgetView> view);
    Task<> AnimateProgressBar(Handle<ISoloBasicEventWidgetView> view);
    /// Waits for any other panel, pays only what is still due, and saves the walk's end in the same step.
    Task<> ShowRewards(SoloWalk walk, std::string eventId, Handle<ISoloBasicEventWidgetView> view);
    Task<> StageChanged(int index, int totalScore);
    void SaveWalkEnd(const SoloWalk& walk);
    Handle<ISoloBasicEventWidgetView> Widget() const;

    bool _isBoxReward = false;
    /// The walk that the bar is showing, for `StageChanged`.
    SoloWalk _walk;
    Inject<SignalBus> _signalBus;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    InjectLazy<Shop::IShopViewFactory> _uiFactory;
    InjectLazy<Components::IRewardService> _rewardService;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    Inject<Core::Effects::IEffectController> _effectController;
    Inject<ISoloBasicEventService> _eventService;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

/// The life of the solo events: which occurrence runs, its record, its creatures on the slot row, its started popup,
/// its widget and timer, and its end.
class SoloBasicEventFlowRule final : public SoloBasicEventRule,
                                     public Screens::Core::IMainScreenPartsFactory,
                                     public IInitializable,
                                     public IDisposable {
public:
    /// The popup of the running kind is due; the variant of that kind shows it.
    Event<> OnNeedShowEventPopup;

    void Initialize() override;
    void Dispose() override;

    Task<> MainScreenCreated(bool spawnWithoutShowAnimation) override;
    Task<> TryShowSoloEvent(CancellationToken token) override;
    Task<> TryAnimateResources(CancellationToken token) override;
    bool CanGiveEventRewardOrShowPopup() override;
    void UpdateProgressAfterSkip() override;

    /// Shows the running kind's popup once no popup is open. One that comes `byItself`, for an occurrence that began
    /// while the player looked, also waits for what the gate runs; never from inside a turn of the gate.
    Task<> ShowSoloEventPopup(bool byItself = false);
    /// Ends every wait for the popup.
    void SetResultPopupCompletionSource();
    /// A variant says that it shows the popup, so that the rule waits for it.
    void ClaimPopupRequest() { _popupClaimed = true; }
    bool EventAvailable() const;
    /// The kind of the occurrence that the rule runs, None when none runs.
    Core::Data::EventId RunningKind() const {
        return _eventInfo.Available ? _eventInfo.EventType : Core::Data::EventId::None;
    }

private:
    Task<bool> TryCloseEvent(bool afterMahjong);
    Task<> ShowSoloBasicEventWidget();
    Task<> TryGiveLostRewards();
    Task<> HideSoloBasicEventWidget();
    void TryStartEvent();
    void StartTimer();
    void StopTimer();
    /// The calendar's answer, without occurrences that have ended already.
    Core::Data::EventResponse ReadRunningEvent();
    void RememberEnded(const std::string& eventId);
    void SendEventEnded();
    void SendEventCompleted();
    void OnTimerUpdated(bool isOver, TimeSpan timeRemaining);
    Task<> OnTimeOver();
    Task<> GoNextEvent();
    Task<> ShowSoloEvent(CancellationToken token, bool byItself);
    void OnCloseEventRequested();
    /// After a completion that outlived its occurrence: the next one's popup, then its widget.
    Task<> AnnounceNextEvent();
    Task<> OnAddItems(int count);
    void OnAddStages(int count);
    /// Shows the saved stage as the widget's bar showed it last.
    void RefreshWidget();
    Task<> OnResetProgress();
    /// Runs a payoff so that closing waits for it.
    Task<> RunPayoff(int count, bool isDebug);
    Task<> WaitForPayoff();
    /// The id of the occurrence that runs, none when none does: an empty stored id is never the running one.
    std::optional<std::string> RunningId() const;
    bool IsStoredRunning() const { return RunningId() == _soloBasicEventProgress->GetEventId(); }
    void SetSlotMechanic(::Mahjong::API::CollectMechanics mechanic);

    static constexpr std::string_view EndedIdsKey = "solo_event_ended_ids";
    static constexpr size_t RememberedEndedIds = 16;

    std::string _refusedId;
    bool _eventPosted = false;
    bool _isEventStarted = false;
    bool _popupClaimed = false;
    bool _timerSubscribed = false;
    int _payoffs = 0;
    Core::Data::EventResponse _eventInfo;
    CompletionSource<> _popupCompletionSource;
    DisposableGroup _compositeDisposable;
    Inject<SignalBus> _signalBus;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<SoloBasicEventRewardRule> _eventRewardRule;
    Inject<ISoloBasicEventService> _soloBasicEventService;
    Inject<::Mahjong::API::ISlotMechanicsProvider> _slotMechanicsProvider;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventDebugService> _soloBasicEventDebugService;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

struct SoloBasicEventInstaller {
    static void Install(Container& container);
};

}
