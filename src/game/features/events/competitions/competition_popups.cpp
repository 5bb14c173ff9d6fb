/*
 * Runs the two competition popups, the announcement and the leaderboard, each as a view that draws
 * and raises events and a controller that feeds it from the services and decides when it closes.
 * Each StartFlow subscribes, fills the view, shows it and then waits on _closed, while StopFlow
 * ends the subscriptions and hides the view. In the leaderboard, the event service's pending flag
 * decides whether the claim button shows at opening and whether closing also settles the place.
 * ShowTopList turns members into rows and writes the places to static fields of LeaderboardStorage
 * before it starts the list. The registrations at the end tie each view interface to one
 * controller, and the factories pick the template by the tracked kind.
 */
#include "core/extensions/container_extensions.h"
#include "core/network/network_time.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_factory.h"
#include "core/views/view_holder.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_event_signals.h"
#include "game/features/events/competitions/competition_view_factory.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/events/competitions/leaderboard/competition_leaderboard.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/event_progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Features::Events {

using namespace CompetitionEventSignals;
using namespace LeaderboardScroller;
using Core::Data::EventId;

namespace {

/// The popup that announces a competition. Its three buttons all close it.
template <class TKind>
class CompetitionEventBaseStartedPopupView : public PopupView<TKind> {
public:
    void SetupTitles(std::string headerTitle, std::string description) override {
        _headerTitle->SetText(std::move(headerTitle));
        _descriptionTitle->SetText(std::move(description));
    }

    void SetupProgressBar(int goalCount, int rewardCount, int currentProgress) override {
        // A goal of zero or less gives a full bar and skips the division. Otherwise 12 points of
        // 30 fill 0.4 of it; without the casts the integer division would give 0 until the goal is
        // reached.
        _progressBarFill->FillAmount =
            goalCount > 0 ? std::clamp(static_cast<float>(currentProgress) / static_cast<float>(goalCount), 0.f, 1.f)
                          : 1.f;
        // The shown count stops at the goal, so 45 points of 30 read 30/30. The inner max keeps
        // the upper bound from falling below the lower one, a case in which std::clamp is
        // undefined.
        _heartProgressText->SetText(
            Format("{0}/{1}", std::clamp(currentProgress, 0, std::max(goalCount, 0)), goalCount));
        // The reward is a number of minutes, and the localized unit follows it with no space added
        // here.
        _heartRewardTimeText->SetText(std::to_string(rewardCount) + _localization->Localize("ui/timer/minutes"));
    }

    void UpdateTimer(TimeSpan timeRemaining) override {
        _timerText->SetText(
            Core::Utilities::LocalizationUtility::GetNormalizedTimer(timeRemaining, _localization.Get()));
    }

    FIELDS_AFTER(PopupViewBase, _exit, _play, _progressBarFill, _timerText, _headerTitle, _descriptionTitle,
                 _heartProgressText, _heartRewardTimeText);

protected:
    // Either button may be absent from a template, so each is tested before it is forwarded. The
    // explicit this-> is needed because the base depends on TKind, and a plain name would not be
    // looked up in it.
    void WhenCreated() override {
        for (const Handle<Button>& button : {_exit, _play})
            if (button)
                this->Forward(button, this->OnClose);
        this->ForwardClose(this->OnClose);
    }

    Handle<Button> _exit;
    Handle<Button> _play;
    Handle<Image> _progressBarFill;
    Handle<Text> _timerText;
    Handle<Text> _headerTitle;
    Handle<Text> _descriptionTitle;
    Handle<Text> _heartProgressText;
    Handle<Text> _heartRewardTimeText;
    Inject<Core::Services::ILocalization> _localization;
};

// Fixes the template to one interface, which gives the registration below a concrete type to name.
class CompetitionStartedPopupView final : public CompetitionEventBaseStartedPopupView<ICompetitionStartedPopupView> {};

template <class TKind>
class CompetitionEventBaseStartedPopupController : public PopupController<TKind> {
public:
    // The subscriptions come before the popup is shown, so a tap or a timer tick during the
    // opening is not missed. The flow then stays suspended on _closed for as long as the popup is
    // up.
    Task<> StartFlow() override {
        this->_view->OnClose.Subscribe(this, [this] { this->Close(); });
        // The tick that reports the end closes the popup, so the announcement does not outlast its
        // competition. The ticks come from a service and not from the view, hence the test of the
        // handle.
        _competitionEventService->OnTimerUpdated.Subscribe(this, [this](bool isOver, TimeSpan remaining) {
            if (isOver)
                this->Close();
            else if (this->_view)
                this->_view->UpdateTimer(remaining);
        });
        const auto& prepare = _configService->GetPrepareConfig();
        this->_view->SetupTitles(_localizationProvider->GetStartedPopupHeaderTitle(),
                                 _localizationProvider->GetStartedPopupDescription());
        // EndlessHeartsInMinutes goes in as rewardCount, which the view prints with the unit for
        // minutes.
        this->_view->SetupProgressBar(prepare.GoalCount, prepare.EndlessHeartsInMinutes,
                                      _progress->GetLeaderboardData()->PointsCount);
        // Sets the countdown at once, so the label need not wait for the first tick of
        // OnTimerUpdated. With no available event the label is left as it is.
        if (const auto running = _competitionEventService->GetAvailableEvent(); running.Available)
            this->_view->UpdateTimer(
                TimeLeft(running.StartDate, running.EndDate, Core::Network::NetworkTime::GetUtcTime()));
        co_await this->ShowView();
        co_await this->_closed;
    }

    // The subscriptions end before the hide is awaited, so a tick or a tap during the closing
    // cannot reach the handlers.
    Task<> StopFlow() override {
        this->EndSubscriptions();
        co_await this->_view->Hide();
    }

private:
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ICompetitionEventLocalizationProvider> _localizationProvider;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
    Inject<ICompetitionEventConfigService> _configService;
};

class CompetitionStartedPopupController final
    : public CompetitionEventBaseStartedPopupController<ICompetitionStartedPopupView> {};

/// The leaderboard popup: header, countdown, the list, the info block, and the button that claims the place.
template <class TKind>
class CompetitionEventBaseLeaderboardView : public PopupView<TKind> {
public:
    void Localize(std::string headerTitle, std::string infoBlockTitle) override {
        _headerTitle->SetText(std::move(headerTitle));
        _collectedItemTitle->SetText(std::move(infoBlockTitle));
    }

    // Once the competition is over the time is ignored and a fixed text takes its place. It is
    // raised to upper case by the UTF-8 helper, since a translation may hold letters of several
    // bytes.
    void UpdateTimer(TimeSpan timeSpan, bool isOver) override {
        _timer->SetText(isOver
                            ? Utf8::ToUpper(_localization->Localize("ui/text/51"))
                            : Core::Utilities::LocalizationUtility::GetNormalizedTimer(timeSpan, _localization.Get()));
    }

    // Brings the button back and, if asked, undoes the resize made by
    // ExpandLeaderboardAndHideButton. The _expanded flag lets the resize be undone once only, so
    // repeated calls do not shrink the list further. With isReturnTransform false just the button
    // and its text change.
    void ShowButton(int position, int winningPosition, bool isReturnTransform) override {
        if (isReturnTransform && _expanded) {
            _expanded = false;
            // The position moves by half the change in size, which holds the top edge still when
            // the pivot is in the centre. A viewport 1000 high at y 0 spans 500 to -500; at 832
            // high and y 84 it spans 500 to -332, so the freed 168 lies at the bottom.
            _scrollViewport->SetSize(_scrollViewport->Size() - Vec2(0, ButtonSpace));
            _scrollViewport->SetAnchoredPosition(_scrollViewport->AnchoredPosition() + Vec2(0, ButtonSpace / 2));
            // The list's bottom anchor rises by the same amount, so that the copy of the player's
            // row placed by it follows the new lower edge.
            Scroll()->AddOffsetToBottomAnchor(static_cast<int>(ButtonSpace));
        }
        NodeOf(_commonButton)->SetActive(true);
        // The last prize place still counts as winning: with 10 prize places, place 10 takes the
        // second text and place 11 the first.
        _buttonText->SetText(_localization->Localize(position > winningPosition ? "ui/text/46" : "ui/chainoffer/02"));
    }

    // Gives the button's space to the list. The resize happens once, guarded by _expanded, while
    // the hiding is separate: a second call leaves the size alone and can still hide the button.
    void ExpandLeaderboardAndHideButton(bool hideButton) override {
        if (!_expanded) {
            _expanded = true;
            _scrollViewport->SetSize(_scrollViewport->Size() + Vec2(0, ButtonSpace));
            _scrollViewport->SetAnchoredPosition(_scrollViewport->AnchoredPosition() - Vec2(0, ButtonSpace / 2));
            Scroll()->AddOffsetToBottomAnchor(-static_cast<int>(ButtonSpace));
        }
        if (hideButton)
            NodeOf(_commonButton)->SetActive(false);
    }

    // Joins members with prizes, converts them to rows and starts the list. The list's own
    // animation is not awaited, so this task ends while the rows may still be moving.
    Task<> ShowTopList(std::vector<Ref<Core::Services::ICompetitionMember>> members,
                       std::vector<Core::ResourceSystem::ResourceBundle> resourceBundles, bool isResultStage) override {
        // Bundles are matched by index, so the members have to come in order of place. With 10
        // bundles and 50 members the first 10 receive one and the rest keep what they hold.
        for (size_t i = 0; i < resourceBundles.size() && i < members.size(); ++i)
            members[i]->SetResourceBundle(resourceBundles[i]);
        Leaderboard leaderboard;
        leaderboard.IsResult = isResultStage;
        for (const auto& member : members) {
            LeaderboardPlayer& player = leaderboard.Players.emplace_back();
            // A member may come without a profile. Each use below tests for that, so the row is
            // still built and does not count as the local player's.
            const auto profile = member->Profile();
            player.PlayerName = profile ? profile->Nickname() : "";
            player.IsPlayer = profile && profile->IsLocalPlayerProfile();
            player.Position = member->Place();
            player.CupsCount = member->CupsCount();
            player.ResourceBundle = member->ResourceBundle();
            // When no avatar is found, the three avatar fields of the row keep their defaults.
            if (const auto avatar = _avatarService->GetAvatarImageStorage(profile ? profile->AvatarID() : "")) {
                player.Avatar = avatar->sprite;
                player.AnimatedAvatar = avatar->AnimatedAvatar;
                player.AvatarId = avatar->id;
            }
        }
        const int current = _progress->GetLeaderboardPosition();
        const int previous = _progress->GetPreviousLeaderboardPosition();
        // Places count from 1 and the storage from 0, so place 5 is stored as 4. The max keeps an
        // unset place of 0 from turning into -1. The row data below keeps the place counted from
        // 1.
        LeaderboardStorage::CurrentPosition = std::max(0, current - 1);
        LeaderboardStorage::LastPosition = std::max(0, previous - 1);
        leaderboard.CurrentPosition = current;
        // The rows reach the services through this one shared context, which the list copies into
        // each row's arguments.
        auto context = std::make_shared<LeaderboardContext>(
            LeaderboardContext{_localization.Get(), _avatarService.Get(), _tooltipController.Get(),
                               this->_soundService.Get(), this->_vibration.Get()});
        _leaderboardView->Initialize(std::move(context), std::move(leaderboard));
        const Handle<CompetitionLeaderboardScroll> scroll = Scroll();
        // This method runs again when Continue is pressed in the info block, so the earlier
        // handlers are removed first and do not pile up.
        scroll->OnScrollChange.Unsubscribe(this);
        scroll->OnEndDrag.Unsubscribe(this);
        // Both events go through the same _isBusy gate, so whichever comes first sets the delay
        // and the other is dropped until it has passed.
        scroll->OnScrollChange.Subscribe(this, [this] { PlayScrollSound(0.12f); });
        scroll->OnEndDrag.Subscribe(this, [this] { PlayScrollSound(0.17f); });
        // The tooltip stays until it is tapped away, and the popup must close meanwhile: it is not awaited.
        if (!_progress->IsForcedShowLeaderboard())
            _leaderboardView->ShowAvatarTooltip();
        co_return;
    }

    FIELDS_AFTER(PopupViewBase, _infoButton, _commonButton, _infoContinueButton, _infoBlock, _timer, _buttonText,
                 _headerTitle, _collectedItemTitle, _scrollViewport, _leaderboardView);

protected:
    // The height that the viewport gains without the button and gives back with it. Both methods
    // have to use the same value, or the list would drift a little with each pair of calls.
    static constexpr float ButtonSpace = 168;

    void WhenCreated() override {
        this->Forward(_commonButton, this->OnClaimClicked);
        this->ForwardClose(this->OnCloseClick);
        this->Forward(_infoButton, {this, [this] { ShowInfo(true); }});
        // The block is hidden before the event goes out, so the controller rebuilds the list with
        // nothing covering it.
        this->Forward(_infoContinueButton, {this, [this] {
                                                ShowInfo(false);
                                                this->OnInfoContinueClick.Invoke();
                                            }});
        // Starts hidden, whatever state the template was saved in.
        _infoBlock->SetActive(false);
    }

    Handle<CompetitionLeaderboardScroll> Scroll() const { return _leaderboardView->GetScroll(); }

    /// The info block covers the list; it pops in and out.
    void ShowInfo(bool shown) {
        // A pop that is still running is stopped first; otherwise a quick hide and show would
        // leave two tweens scaling the same node.
        Tweens::KillAll(_infoBlock);
        if (!shown) {
            _infoBlock->SetActive(false);
            return;
        }
        _infoBlock->SetActive(true);
        // The scale is set back each time because the last pop left it at 1. OutBack goes slightly
        // past 1 and then settles there.
        _infoBlock->SetLocalScale(0.8f);
        Tweens::Scale(_infoBlock, 1, 0.25f).SetEase(Ease::OutBack);
    }

    /// One light tick at most every `delay` seconds while the list moves.
    Task<> PlayScrollSound(float delay) {
        // Scroll events that arrive during the wait are dropped, not queued, so a long scroll
        // leaves no trail of ticks behind it.
        if (_isBusy)
            co_return;
        _isBusy = true;
        // Opens the gate again on every way out, including a wait cut short by the destroy token.
        const Finally idle([this] { _isBusy = false; });
        // The wait comes before the vibration, so the tick follows its event by the delay.
        co_await Delay(delay, this->DestroyToken());
        this->_vibration->VibrateLight();
    }

    Handle<Button> _infoButton;
    Handle<Button> _commonButton;
    Handle<Button> _infoContinueButton;
    Handle<Node> _infoBlock;
    Handle<Text> _timer;
    Handle<Text> _buttonText;
    Handle<Text> _headerTitle;
    Handle<Text> _collectedItemTitle;
    Handle<Node> _scrollViewport;
    Handle<CompetitionEventLeaderboardScrollView> _leaderboardView;
    bool _isBusy = false;
    // True while the viewport holds the extra ButtonSpace. It starts false, so the template has to
    // be laid out with the button's space left free.
    bool _expanded = false;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Player::IAvatarService> _avatarService;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
};

/// The cups' header has a shine that pulses while the popup is open.
template <class TKind>
class CupLeaderboardPopupView : public CompetitionEventBaseLeaderboardView<TKind> {
public:
    // Each loop takes two seconds: a shine at scale 1.5 grows to 1.8 and returns. The resting size
    // is read from the node, so a template may choose its own.
    void StartPulsing() override {
        _pulseSequence.Kill();
        const Vec3 scale = _shine->LocalScale();
        _pulseSequence = Sequence(_shine)
                             .Append(Tweens::Scale(_shine, scale * 1.2f, 1).SetEase(Ease::InOutSine))
                             .Append(Tweens::Scale(_shine, scale, 1).SetEase(Ease::InOutSine))
                             .SetLoops(-1);
    }

    // The sequence has no end of its own, so it is killed before the base disposes of the view.
    void Dispose() override {
        _pulseSequence.Kill();
        CompetitionEventBaseLeaderboardView<TKind>::Dispose();
    }

    FIELDS_AFTER(CompetitionEventBaseLeaderboardView<TKind>, _shine);

private:
    Handle<Node> _shine;
    Tween _pulseSequence;
};

/// The plain look of the leaderboard.
class CompetitionLeaderboardPopupView final : public CompetitionEventBaseLeaderboardView<ICompetitionLeaderboardView> {
};
// Shares its interface with the plain look, so the controller calls StartPulsing on either; the
// plain one inherits the empty default.
class CupLeaderboardView final : public CupLeaderboardPopupView<ICompetitionLeaderboardView> {};

/// Where a competition ends for the player: claiming, or closing with a result pending, settles the place.
template <class TKind>
class CompetitionEventBaseLeaderboardController : public PopupController<TKind> {
public:
    // The texts, timer and button are set before the popup is shown, so it does not appear with
    // stale content. The list is built after that, and LeaderboardOpened goes out once ShowTopList
    // has started it.
    Task<> StartFlow() override {
        // The gameplay node, if there is one, is off while the popup is up. The handle is kept so
        // that StopFlow switches the same node back on.
        const Handle<Node> gameplay = _viewHolder->Gameplay();
        if (gameplay)
            gameplay->SetActive(false);
        _gameplay = gameplay;
        this->_view->OnCloseClick.Subscribe(this, &CompetitionEventBaseLeaderboardController::OnCloseClicked);
        this->_view->OnClaimClicked.Subscribe(this, &CompetitionEventBaseLeaderboardController::OnClaimClicked);
        this->_view->OnInfoContinueClick.Subscribe(this, [this] { SetList(); });
        _service->OnTimerUpdated.Subscribe(this, &CompetitionEventBaseLeaderboardController::OnUpdateLeaderboardTime);
        // The debug signal brings up the button the same way as the end of the timer does.
        _signalBus->template Subscribe<CloseEventDebug>(this, [this] { ShowButton(true); });

        this->_view->Localize(_localizationProvider->GetLeaderboardHeaderTitle(),
                              _localizationProvider->GetInfoBlockEventDescription());
        this->_view->StartPulsing();
        // Done before the list is built, so ShowTopList reads the previous place written here.
        _progress->SetPreviousLeaderboardPosition(_progress->GetLeaderboardPosition());
        // The two flags are used apart: active chooses between the countdown and the ended text,
        // and pending chooses whether the button shows.
        const auto [active, pending] = _service->GetEventAvailable();
        if (!active)
            this->_view->UpdateTimer({}, true);
        else if (const auto running = _service->GetAvailableEvent(); running.Available)
            this->_view->UpdateTimer(
                TimeLeft(running.StartDate, running.EndDate, Core::Network::NetworkTime::GetUtcTime()), false);
        // The viewport still has its template size here, so there is no resize to undo and false
        // is passed. Without a pending result the list takes the button's space until the timer
        // ends.
        if (pending)
            ShowButton(false);
        else
            this->_view->ExpandLeaderboardAndHideButton(true);
        co_await this->ShowView();
        co_await SetList();
        _signalBus->Fire(LeaderboardOpened{});
        co_await this->_closed;
    }

    // The handlers go first, so that no tick touches a view that is closing. Gameplay is switched
    // on before the hide is awaited, so it is back while the popup leaves.
    Task<> StopFlow() override {
        this->EndSubscriptions();
        if (_gameplay)
            _gameplay->SetActive(true);
        co_await this->_view->Hide();
    }

private:
    // The number of prize bundles serves as the number of prize places.
    void ShowButton(bool isReturnTransform) {
        this->_view->ShowButton(_progress->GetLeaderboardPosition(),
                                static_cast<int>(_configService->ResourceBundles().size()), isReturnTransform);
    }

    Task<> SetList() {
        // The info's Continue may come after a claim has closed the competition while the popup goes.
        if (_claimed || _progress->GetEventType() == Core::Data::EventId::None)
            co_return;
        // Members, bundles and the pending flag are read afresh on each call, so a Continue
        // pressed after the end builds the list in its result form.
        auto members = _service->GetLeaderboardMembers();
        co_await this->_view->ShowTopList(std::move(members), _configService->ResourceBundles(),
                                          _service->GetEventAvailable().second);
    }

    void ClaimReward() {
        if (_claimed)
            return;
        // Set before the signal fires, so a handler that leads back here, or a second tap while
        // the popup closes, finds the place already settled.
        _claimed = true;
        _signalBus->Fire(ClaimClicked{});
        const int place = _progress->GetLeaderboardPosition();
        // Places 1 to 10 go to the reward rule. Place 11, or 0 for no place, takes the other
        // branch.
        if (place >= 1 && place < 11) {
            _rewardRule->SetupRewards(_progress->GetEventType());
        } else {
            // With no prize to hand out, the progress is cleared here and the closing announced.
            // The branch above leaves the progress in place after setting up the rewards.
            _progress->ClearData();
            _signalBus->Fire(EventClosed{});
        }
        this->Close();
    }

    void OnClaimClicked() {
        // Read before ClaimReward, which may clear the progress, so that CompetitionEnded can
        // still name the competition.
        const std::string id = _progress->GetEventId();
        const bool pending = _service->GetEventAvailable().second;
        if (!pending) {
            this->Close();
            return;
        }
        ClaimReward();
        _signalBus->Fire(CompetitionEnded{id});
    }

    void OnCloseClicked() {
        if (_service->GetEventAvailable().second)
            ClaimReward();
        else
            this->Close();
    }

    void OnUpdateLeaderboardTime(bool isOver, TimeSpan remaining) {
        this->_view->UpdateTimer(remaining, isOver);
        if (!isOver)
            return;
        // The end is handled once: later ticks must not reach the button again. The label above
        // has already had its final update.
        _service->OnTimerUpdated.Unsubscribe(this);
        ShowButton(true);
    }

    // Nothing sets this back to false, so one controller settles at most one place.
    bool _claimed = false;
    Handle<Node> _gameplay;
    Inject<SignalBus> _signalBus;
    Inject<IViewHolder> _viewHolder;
    Inject<ICompetitionEventService> _service;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<CompetitionEventRewardRule> _rewardRule;
    Inject<ICompetitionEventLocalizationProvider> _localizationProvider;
};

class CompetitionLeaderboardPopupController final
    : public CompetitionEventBaseLeaderboardController<ICompetitionLeaderboardView> {};

using StartedPopupFactory =
    KindViewFactory<Core::ViewSystem::ViewFactory<ICompetitionStartedPopupView>, &CompetitionKind::StartedPopup>;
using LeaderboardFactory =
    KindViewFactory<Core::ViewSystem::ViewFactory<ICompetitionLeaderboardView>, &CompetitionKind::Leaderboard>;

}

// Both leaderboard looks are registered as types but share one interface and one controller; the
// template decides which of them appears.
REGISTER_TYPE(CompetitionStartedPopupView);
REGISTER_TYPE(CompetitionLeaderboardPopupView);
REGISTER_TYPE(CupLeaderboardView);
REGISTER_VIEW(ICompetitionStartedPopupView, Popup, CompetitionStartedPopupController);
REGISTER_VIEW(ICompetitionLeaderboardView, Popup, CompetitionLeaderboardPopupController);

// Declared by hand, so the signature and namespace have to match the definition, or the link
// fails.
void InstallCompetitionButtons(Container& container);

// The template is looked up in the factory's Source and not here, so installing does not depend on
// which competition is tracked.
void InstallCompetitionEventViews(Container& container) {
    InstallCompetitionButtons(container);
    InstallFactory<StartedPopupFactory>(container);
    InstallFactory<LeaderboardFactory>(container);
}

}
