#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/resource_system/resource_case_converter.h"
#include "core/services/localization.h"
#include "core/solo/quiet_turn.h"
#include "core/sound/sound_service.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_event_signals.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/mahjong/complete_reward_view.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_view.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/chip_types.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"

#include "game/installers/installer_registry.h"
#include <set>

namespace Pelagrin::Game::Features::Events {

using namespace CompetitionEventSignals;
using Core::Data::EventId;
using Core::Data::EventResponse;
using Core::Network::NetworkTime;
using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

namespace {

bool IsPuzzleState(const Core::FSM::IStateMachine& states) {
    return dynamic_cast<const Core::FSM::IMahjongState*>(states.CurrentState().Get()) != nullptr;
}
bool IsStoryState(const Core::FSM::IStateMachine& states) {
    return dynamic_cast<const Core::FSM::IStoryState*>(states.CurrentState().Get()) != nullptr;
}

/// Which views a kind has.
struct KindViews {
    TypeId Button;
    TypeId StartedPopup;
    TypeId Leaderboard;
};

std::optional<KindViews> ViewsOf(EventId kind) {
    switch (kind) {
    case EventId::GoldenCup:
        return KindViews{TypeId::Of<IGoldenCupButtonView>(), TypeId::Of<IGoldenCupStartedPopupView>(),
                         TypeId::Of<IGoldenCupLeaderboardPopupView>()};
    case EventId::DiamondCup:
        return KindViews{TypeId::Of<IDiamondCupButtonView>(), TypeId::Of<IDiamondCupStartedPopupView>(),
                         TypeId::Of<IDiamondCupLeaderboardPopupView>()};
    case EventId::FlyingLight:
        return KindViews{TypeId::Of<IFireflyEventButtonView>(), TypeId::Of<IFireflyEventStartedPopupView>(),
                         TypeId::Of<IFireflyEventLeaderboardPopupView>()};
    default:
        Log::Event::Error("Incorrect EventId {0}", kind);
        return std::nullopt;
    }
}

/// Shows and finds the views of each kind. A show under way counts as open, so that two quick taps open one popup.
class CompetitionEventProvider final : public ICompetitionEventProvider {
public:
    Task<> ClearAllButtons() override {
        co_await _viewService->HideView<IGoldenCupButtonView>();
        co_await _viewService->HideView<IDiamondCupButtonView>();
        co_await _viewService->HideView<IFireflyEventButtonView>();
    }

    Task<> ShowEventButton(EventId eventId) override {
        if (const auto views = ViewsOf(eventId))
            co_await ShowOnce(views->Button);
    }

    Handle<ICompetitionEventButtonView> GetButtonView() override {
        const EventId kind = _competitionEventProgress->GetEventType();
        std::optional<KindViews> views = ViewsOf(kind);
        const TypeId type = views ? views->Button : TypeId::Of<IDiamondCupButtonView>();
        return _viewModel->GetView(type).As<ICompetitionEventButtonView>();
    }

    Task<> ShowEventStartedPopup(EventId eventId) override {
        if (const auto views = ViewsOf(eventId))
            co_await ShowOnce(views->StartedPopup);
    }

    Task<> ShowEventLeaderboardScreen(EventId eventId) override {
        if (const auto views = ViewsOf(eventId))
            co_await ShowOnce(views->Leaderboard);
    }

private:
    Task<> ShowOnce(TypeId type) {
        const ViewState state = _viewService->StateOf(type);
        if (state == ViewState::Created || state == ViewState::Shown || _showing.contains(type))
            co_return;
        _showing.insert(type);
        const Finally done([this, type] { _showing.erase(type); });
        co_await _viewService->Show(type, nullptr);
    }

    std::set<TypeId> _showing;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
};

class CompetitionEventLocalizationProvider final : public ICompetitionEventLocalizationProvider {
public:
    std::string GetLeaderboardHeaderTitle() override {
        return ByKind("ui/flyinglight/01", "ui/text/42", "ui/diamondcup/01");
    }
    std::string GetStartedPopupHeaderTitle() override { return GetLeaderboardHeaderTitle(); }
    std::string GetStartedPopupDescription() override {
        if (_competitionEventProgress->GetEventType() == EventId::FlyingLight)
            return Format(_localization->Localize("ui/flyinglight/10"), _configService->GetPrepareConfig().GoalCount);
        return ByKind("", "ui/goldencup/11", "ui/goldencup/11");
    }
    std::string GetInfoBlockEventDescription() override {
        return ByKind("ui/flyinglight/05", "ui/goldencup/7", "ui/diamondcup/02");
    }

private:
    std::string ByKind(std::string_view firefly, std::string_view goldenCup, std::string_view diamondCup) const {
        switch (_competitionEventProgress->GetEventType()) {
        case EventId::FlyingLight:
            return _localization->Localize(firefly);
        case EventId::GoldenCup:
            return _localization->Localize(goldenCup);
        case EventId::DiamondCup:
            return _localization->Localize(diamondCup);
        default:
            Log::Event::Error("Incorrect EventId {0}", _competitionEventProgress->GetEventType());
            return {};
        }
    }

    Inject<Core::Services::ILocalization> _localization;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<ICompetitionEventConfigService> _configService;
};

}

/// A tile type that a running competition of the kind adds to every level.
struct Chips {
    EventId EventType() const { return _eventType; }
    Ref<::Mahjong::API::ChipTypeSO> ChipType() const { return _chipTypeConfig; }

    FIELDS(_eventType, _chipTypeConfig);

private:
    EventId _eventType{};
    Ref<::Mahjong::API::ChipTypeSO> _chipTypeConfig;
};

/// The tile types of the competitions.
class OverridableTypesConfig final : public Object {
public:
    static constexpr std::string_view AssetPath = "events/competitions/overridable_types";

    const std::vector<Events::Chips>& Chips() const { return _chipsList; }

    FIELDS(_chipsList);

private:
    std::vector<Events::Chips> _chipsList;
};

REGISTER_TYPE(OverridableTypesConfig);

namespace {

/// The firefly event puts its tiles on the board of every level while it runs and is tracked.
class CompetitionEventChipsProvider final : public ICompetitionEventChipsProvider {
public:
    std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetOverridableTypes() const override {
        if (!_configService->IsEnabledFeature() ||
            _mahjongProgress->LevelNumber() + 1 < _configService->UnlockAfterLevel())
            return {};
        const EventResponse current = _competitionEventService->GetAvailableEvent();
        if (!current.Available || current.EventType != _competitionEventProgress->GetEventType() ||
            current.EventType != EventId::FlyingLight)
            return {};
        for (const Chips& chips : _overridableTypesConfig->Chips())
            if (chips.EventType() == EventId::FlyingLight && chips.ChipType())
                return {chips.ChipType()};
        return {};
    }

private:
    const Ref<OverridableTypesConfig> _overridableTypesConfig =
        Assets::Load<OverridableTypesConfig>(OverridableTypesConfig::AssetPath);
    Inject<::Mahjong::API::IMahjongLevelProgress> _mahjongProgress;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<ICompetitionEventConfigService> _configService;
};

class CompetitionEventAnalyticsRule final : public Services::FeatureAnalytics,
                                            public IInitializable,
                                            public IDisposable {
public:
    void Initialize() override {
        _signalBus->Subscribe<CompetitionStarted>(
            this, [this] { _analyticsService->TrackCompetitionStarted(0, _progress->GetEventId(), GetContext()); });
        _signalBus->Subscribe<CompetitionActivated>(
            this, [this] { _analyticsService->TrackCompetitionActivated(0, _progress->GetEventId(), GetContext()); });
        _signalBus->Subscribe<CompetitionEnded>(this, [this](const CompetitionEnded& ended) {
            _analyticsService->TrackCompetitionEnded(0, _progress->GetLeaderboardPosition(), ended.CompetitionId,
                                                     GetContext());
        });
        _signalBus->Subscribe<CompetitionReward>(this, [this](const CompetitionReward& reward) {
            Json text = Json::Object();
            for (const ResourceCase& item : reward.ResourceCases)
                for (const auto& [key, value] : Core::ResourceSystem::ResourceCaseConverter::ToDictionary(item))
                    text.Set(key, value);
            _analyticsService->TrackCompetitionReward(reward.CompetitionId, 0, reward.LeaderboardPlace, text.Dump(),
                                                      GetContext());
        });
    }
    void Dispose() override { EndSubscriptions(); }

private:
    Inject<SignalBus> _signalBus;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
};

/// Pays what a competition gives. Every payment waits for any other reward panel, checks that it is still due, and is
/// credited and recorded in one step after its panel, so that quitting at any moment neither loses nor doubles it.
class CompetitionEventRewards final : public CompetitionEventRewardRule {
public:
    static constexpr const char* FIRST_PLACE_BOX_ID = "box_violet";
    static constexpr const char* RewardPlace = "CupEvent";

    Task<> TryAnimateResources(CancellationToken cancellationToken) override {
        if (cancellationToken.IsCancelled() || !_configService->IsFeatureAvailable() ||
            _competitionEventProgress->GetCollectedCountFromLevel() < 1)
            co_return;
        const int count = _competitionEventProgress->GetCollectedCountFromLevel();
        const EventId kind = _competitionEventProgress->GetEventType();
        co_await TryAnimateResources(count, kind, cancellationToken);
        _signalBus->Fire(EventResourceFlyCompleted{});
        co_await TryGiveStartReward();
    }

    Task<> TryGiveStartReward() override {
        if (!_competitionEventService->CanGiveStartReward())
            co_return;
        const EventId kind = _competitionEventService->GetAvailableEvent().EventType;
        if (!co_await GiveStartReward())
            co_return;
        _signalBus->Fire(CompetitionActivated{});
        co_await _competitionEventProvider->ShowEventLeaderboardScreen(kind);
        _competitionEventProgress->SetForcedShowLeaderboard(true);
    }

    Task<> SetupRewards(EventId eventType) override {
        // Whatever happens, the competition ends for the screen once its prize is settled.
        const Finally closed([this] { _signalBus->Fire(EventClosed{}); });
        co_await WaitForOtherPanels();
        const std::string eventId = _competitionEventProgress->GetEventId();
        if (eventId.empty()) {
            Log::Event::Warn("The competition's prize was settled meanwhile");
            co_return;
        }
        const int place = _competitionEventProgress->GetLeaderboardPosition();
        const auto& bundles = _configService->ResourceBundles();
        if (place < 1 || place > static_cast<int>(bundles.size())) {
            Log::Event::Warn("No prize for place {0}", place);
            _competitionEventProgress->ClearData();
            co_return;
        }
        const std::vector<ResourceCase> rewards = bundles[static_cast<size_t>(place - 1)].ResourceCases;
        std::string title;
        switch (eventType) {
        case EventId::GoldenCup:
            title = _localization->Localize("ui/text/42");
            break;
        case EventId::DiamondCup:
            title = _localization->Localize("ui/diamondcup/01");
            break;
        default:
            title = _localization->Localize("ui/flyinglight/01");
            break;
        }
        const std::string description = Format(_localization->Localize("ui/league/02"), place, title);
        const std::string boxColor = place == 1 ? FIRST_PLACE_BOX_ID : "";

        std::string avatarId;
        std::vector<ResourceCase> gift = rewards;
        if (rewards.size() != 1) {
            const auto avatar = std::ranges::find(gift, ResourceType::Avatar, &ResourceCase::ResourceType);
            if (avatar != gift.end()) {
                avatarId = avatar->Meta.value_or("");
                if (_avatarService->GetAvatarIsOpen(avatarId)) {
                    avatarId.clear();
                    std::erase_if(gift,
                                  [](const ResourceCase& item) { return item.ResourceType == ResourceType::Avatar; });
                }
            }
        }
        co_await ShowPanel(gift, description, boxColor);

        std::vector<ResourceCase> credited;
        for (const ResourceCase& item : gift) {
            if (item.Count >= 1 || (item.ResourceType == ResourceType::Avatar && item.Meta && !item.Meta->empty() &&
                                    !_avatarService->GetAvatarIsOpen(*item.Meta)))
                credited.push_back(item);
        }
        if (rewards.size() == 1)
            credited = rewards;
        _rewardService->AddResources(credited, RewardPlace);
        if (!avatarId.empty())
            _avatarService->UnlockAvatar(avatarId, Core::Data::AvatarLocationSource::Tournament);
        TrackReward(credited, eventId, place);
        _competitionEventProgress->ClearData();
        // A single prize flies to its counter too, so that the counter does not seem to lag behind.
        co_await ShowResourcesTransaction(credited);
    }

private:
    Task<> TryAnimateResources(int count, EventId eventId, CancellationToken cancellationToken) {
        const Handle<ICompetitionEventButtonView> button = View();
        if (!button) {
            Log::Event::Warn("No competition button to fly the points to");
            co_return;
        }
        if (eventId == EventId::FlyingLight) {
            co_await button->ResourceFlyAnimation(count, {});
            co_return;
        }
        const auto config = _resourceFlyController->GetConfig(Core::ResourceSystem::ResourceVisualType::GoldenCup);
        const auto icon = eventId == EventId::GoldenCup ? Core::ResourceSystem::ResourceVisualType::GoldenCup
                                                        : Core::ResourceSystem::ResourceVisualType::DiamondCup;
        const Handle<IMahjongCompleteRewardView> label = co_await _shopViewFactory->MakeMahjongCompleteReward();
        const Finally disposeLabel([label] {
            if (label)
                label->Dispose();
        });
        if (!button)
            co_return;
        if (label)
            label->CreateResourceCountText(count, config, button->StartResourceFlyPoint());
        for (int cup = 0; cup < count; ++cup) {
            if (!button)
                co_return;
            _resourceFlyController->Fly(icon, Vec3(ScreenPointOf(*button->StartResourceFlyPoint()), 0),
                                        Vec3(ScreenPointOf(*button->ImageIcon()), 0),
                                        {this, &CompetitionEventRewards::OnAnimProgress}, cancellationToken);
            co_await Delay(0.1f, cancellationToken);
        }
        co_await Delay(config->DelayTime.MaxValue + config->DelayStartTime.MaxValue, cancellationToken);
        _soundService->PlaySound(Core::SoundSystem::UISoundType::FireFly);
    }

    void OnAnimProgress() {
        const Handle<ICompetitionEventButtonView> button = View();
        if (!button)
            return;
        button->AnimatePunchScale();
        _effectController->PlayEffect(Core::Effects::EffectName::UICoinHit, button->ImageIcon());
    }

    /// True when the lives were given.
    Task<bool> GiveStartReward() {
        co_await WaitForOtherPanels();
        if (!_competitionEventService->CanGiveStartReward())
            co_return false;
        const int minutes = _configService->GetPrepareConfig().EndlessHeartsInMinutes;
        co_await ShowPanel({{ResourceType::FreeLives, minutes}}, "", "");
        if (!_competitionEventService->CanGiveStartReward())
            co_return false;
        _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(minutes));
        _competitionEventProgress->SetPrepareRewardClaimed(true);
        co_return true;
    }

    /// Another feature's panel may be up, or on its way from the same level.
    Task<> WaitForOtherPanels() { co_await _boxRewardService->WaitUntilPanelClosed(); }

    Task<> ShowPanel(std::vector<ResourceCase> rewards, std::string description, std::string boxColor) {
        auto input = Make<Components::RewardPanelInput>(Core::ResourceSystem::ResourceBundle{std::move(rewards)},
                                                        std::move(description));
        input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        input->BoxColorId = std::move(boxColor);
        input->Place = 3;
        co_await _viewService->Show<Components::IRewardPanelView>(input);
    }

    void TrackReward(std::vector<ResourceCase> reward, std::string eventId, int place) {
        _signalBus->Fire(CompetitionReward{std::move(reward), std::move(eventId), place});
    }

    Task<> ShowResourcesTransaction(std::vector<ResourceCase> rewards) {
        if (!_viewModel->GetView<Screens::Components::IStatusBarWidgetView>())
            co_return;
        const Handle<Shop::IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
        if (flight)
            co_await flight->Setup(std::move(rewards), 0, false);
    }

    /// None once the competition has lapsed or been settled: cups still in the air then have no button to land on.
    Handle<ICompetitionEventButtonView> View() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            return {};
        return _competitionEventProvider->GetButtonView();
    }

    Inject<ViewModel> _viewModel;
    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Player::IAvatarService> _avatarService;
    InjectLazy<Components::IRewardService> _rewardService;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
    Inject<Core::Effects::IEffectController> _effectController;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ICompetitionEventProvider> _competitionEventProvider;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
};

/// Runs the life of a competition on the main screen: tracking what the calendar reports, its countdown and button,
/// the started popup, the lapse of one that missed its goal, and the result screen.
class CompetitionEventLifecycleRule final : public CompetitionEventRule,
                                            public Screens::Core::IMainScreenPartsFactory,
                                            public IInitializable,
                                            public IDisposable {
public:
    void Initialize() override {
        _competitionEventService->OnTimerUpdated.Subscribe(this, &CompetitionEventLifecycleRule::OnTimerUpdated);
        _competitionEventDebugService->OnAddPoints.Subscribe(this, &CompetitionEventLifecycleRule::OnAddPointsDebug);
        _competitionEventDebugService->OnEventChanged.Subscribe(this, &CompetitionEventLifecycleRule::OnEventChanged);
        _competitionEventDebugService->OnCloseEvent.Subscribe(this, &CompetitionEventLifecycleRule::OnCloseEventDebug);
        _competitionEventDebugService->OnLeaderboardStage.Subscribe(
            this, &CompetitionEventLifecycleRule::OnLeaderboardStageDebug);
        _signalBus->Subscribe<EventClosed>(this, [this] { OnEventClosed(); });
    }
    void Dispose() override {
        EndSubscriptions();
        _csTimer->Dispose();
    }

    Task<> MainScreenCreated(bool) override { return TryStartEvent(); }

    bool CanGiveStartReward() override { return _competitionEventService->CanGiveStartReward(); }

    void UpdateButtonProgressBarAfterSkip() override {
        if (!_configService->IsFeatureAvailable() || _competitionEventProgress->GetEventType() == EventId::None)
            return;
        if (const Handle<ICompetitionEventButtonView> button = _competitionEventProvider->GetButtonView())
            button->AnimateProgressBar(_competitionEventProgress->GetLeaderboardData()->PointsCount,
                                       _configService->GetPrepareConfig().GoalCount);
    }

    Task<> TryShowEvent() override {
        if (!_configService->IsFeatureAvailable())
            co_return;
        if (IsStoryState(*_stateMachine))
            co_await WaitUntil([this] { return _viewService->IsCreatedOrShown<Screens::Main::IMainScreenView>(); });
        if (IsPuzzleState(*_stateMachine))
            co_return;
        co_await WaitWhile([this] { return !_viewModel->GetAllPopupActiveViews(ViewType::Popup).empty(); });
        if (!_competitionEventService->GetEventAvailable().first || _competitionEventProgress->IsStartedPopupShown() ||
            _competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        _signalBus->Fire(CompetitionStarted{});
        co_await _competitionEventProvider->ShowEventStartedPopup(_competitionEventProgress->GetEventType());
        _competitionEventProgress->SetStartedPopupShown(true);
    }

    Task<> TryShowResult() override {
        if (!_configService->IsFeatureAvailable() || !_competitionEventService->GetEventAvailable().second)
            co_return;
        _competitionEventProgress->AddResultScreenShownAttempts(1);
        if (_competitionEventProgress->GetResultScreenShownAttempts() > 1)
            co_await _competitionEventProvider->ShowEventLeaderboardScreen(_competitionEventProgress->GetEventType());
    }

private:
    Task<> TryStartEvent() {
        if (!_configService->IsFeatureAvailable() || IsPuzzleState(*_stateMachine))
            co_return;
        CreateAndStopTimers();
        ForgetUnknownKind();
        const EventResponse current = _competitionEventService->GetAvailableEvent();
        const auto [active, pending] = _competitionEventService->GetEventAvailable();
        if (!active && !pending)
            co_return;
        if (active) {
            if (!current.Available)
                co_return;
            if (_competitionEventProgress->GetEventType() != EventId::None &&
                _competitionEventProgress->GetEventId() != current.EventID && !GoalReached())
                Lapse();
            if (_competitionEventProgress->GetEventId() != current.EventID) {
                _competitionEventProgress->SetEventId(current.EventID);
                _competitionEventProgress->SetEventType(current.EventType);
            }
            _competitionEventService->RunUpdateTimer(_csTimer, current.EndDate);
        }
        if (_competitionEventProgress->GetEventType() != EventId::None)
            co_await _competitionEventProvider->ShowEventButton(_competitionEventProgress->GetEventType());
    }

    /// A save that tracks a kind which is no competition (written by another version) starts afresh.
    void ForgetUnknownKind() {
        const EventId kind = _competitionEventProgress->GetEventType();
        if (kind == EventId::None || kind == EventId::FlyingLight || kind == EventId::GoldenCup ||
            kind == EventId::DiamondCup)
            return;
        Log::Event::Warn("The saved competition is of the kind {0}, which is none; it is dropped", kind);
        _competitionEventProgress->ClearData();
    }

    void CreateAndStopTimers() {
        _csTimer->Dispose();
        _csTimer = std::make_shared<DisposableGroup>();
    }

    bool GoalReached() const {
        return _competitionEventProgress->GetLeaderboardData()->PointsCount >=
               _configService->GetPrepareConfig().GoalCount;
    }

    /// The competition ends without a result.
    void Lapse() {
        _signalBus->Fire(CompetitionEnded{_competitionEventProgress->GetEventId()});
        _competitionEventProgress->ClearData();
    }

    void OnTimerUpdated(bool isOver, TimeSpan) {
        if (!isOver || _competitionEventProgress->GetEventType() == EventId::None)
            return;
        if (!IsStoryState(*_stateMachine) && !IsPuzzleState(*_stateMachine))
            _competitionEventProgress->AddResultScreenShownAttempts(1);
        if (!GoalReached())
            Lapse();
        OnCountdownEnded();
    }

    // The buttons hear the same tick after this rule; the next competition's button comes a frame later, so that it
    // does not take the old one's end for its own. Its popup comes by itself, so it waits its turn at the gate.
    Task<> OnCountdownEnded() {
        co_await NextFrame();
        co_await TryStartEvent();
        const Core::Solo::SoloControl turn = co_await Core::Solo::AwaitQuietTurn(_soloThread, _viewModel);
        co_await TryShowEvent();
    }

    Task<> OnEventClosed() {
        co_await TryStartEvent();
        co_await TryShowEvent();
    }

    void OnAddPointsDebug(int value) {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            return;
        _scoreRule->ImplementScore(value);
        _signalBus->Fire(AddPointDebug{});
    }

    Task<> OnEventChanged() {
        co_await _competitionEventProvider->ClearAllButtons();
        _competitionEventProgress->ClearData();
        co_await TryStartEvent();
        co_await TryShowEvent();
    }

    Task<> OnCloseEventDebug() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        if (!GoalReached()) {
            _signalBus->Fire(CloseEventDebug{});
            _competitionEventProgress->ClearData();
            co_await TryStartEvent();
            co_await TryShowEvent();
            co_return;
        }
        _signalBus->Subscribe<LeaderboardOpened>(this, [this] { _signalBus->Fire(CloseEventDebug{}); });
        co_await _competitionEventProvider->ShowEventLeaderboardScreen(_competitionEventProgress->GetEventType());
        _signalBus->Unsubscribe<LeaderboardOpened>(this);
        _competitionEventProgress->ClearData();
        co_await _competitionEventProvider->ClearAllButtons();
    }

    Task<> OnLeaderboardStageDebug() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        _scoreRule->ImplementScore(_configService->GetPrepareConfig().GoalCount);
        co_await _competitionEventRewardRule->TryGiveStartReward();
        _signalBus->Fire(LeaderboardStageDebug{});
    }

    std::shared_ptr<DisposableGroup> _csTimer = std::make_shared<DisposableGroup>();
    Inject<SignalBus> _signalBus;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ICompetitionEventProvider> _competitionEventProvider;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<CompetitionEventRewardRule> _competitionEventRewardRule;
    Inject<ICompetitionEventDebugService> _competitionEventDebugService;
    Inject<CompetitionEventScoreRule> _scoreRule;
};

}

void InstallCompetitionEventViews(Container& container);

void CompetitionEventInstaller::Install(Container& container) {
    InstallService<CompetitionEventChipsProvider>(container);
    InstallService<CompetitionEventProvider>(container);
    InstallService<CompetitionEventLocalizationProvider>(container);
    InstallService<CompetitionEventRewards>(container);
    InstallRule<CompetitionEventLifecycleRule>(container);
    InstallRule<CompetitionEventAnalyticsRule>(container);
    InstallCompetitionEventViews(container);
}

REGISTER_INSTALLER(Features, CompetitionEventInstaller, CompetitionEventServicesInstaller);

}
