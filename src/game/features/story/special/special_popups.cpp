/*
 * Builds the special story's popup and its info page. The popup's controller first gathers
 * everything into `_input`, and the view then draws from that when it is shown. It runs in two
 * modes: normally it waits for the player's answer, while with `IsRoadmapView` it hides its
 * buttons, plays the end of a stage, shows a scheduled reward and closes by itself. While it is
 * up, the screens beneath are switched off, and both `StopFlow()` and `Dispose()` bring them back.
 */
#include "core/data/avatar.h"
#include "core/data/roadmap.h"
#include "core/extensions/container_extensions.h"
#include "core/network/network_time.h"
#include "core/services/localization.h"
#include "core/services/tickets_rewards_config_service.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_holder.h"
#include "core/views/view_service.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/gift_rewards_flight.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/mahjong/resource_target.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/special/special_config_service.h"
#include "game/features/story/special/special_rules.h"
#include "game/fsm/state_machine.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Story::Special {

using Core::ResourceSystem::ResourceBundle;
using Core::SoundSystem::UISoundType;
using Core::ViewSystem::ViewState;
using Popups::IScreenFadePopup;
using Popups::ScreenFadePopupInput;
using ProgressSystem::ChapterProgressStatus;

namespace {

constexpr const char* HeaderKey = "ui/special/01";
constexpr const char* StartKey = "ui/special/02";
constexpr const char* ContinueKey = "ui/special/03";
constexpr const char* EndedDescriptionKey = "ui/special/11";
constexpr const char* EndedTimerKey = "ui/shopwindow/05";
constexpr const char* AvatarTooltipKey = "ui/dailyreward/07";
constexpr const char* OkKey = "ui/text/46";

DateTime Now() {
    return Core::Network::NetworkTime::GetLocalTime();
}

std::string ProgressLabel(const BuildingProgressData& progress) {
    return Format("{0} / {1}", progress.FinishedRepairs, progress.AllRepairs);
}

float FillOf(const BuildingProgressData& progress) {
    // A chapter without repairs gives an empty bar instead of a division by zero; 3 of 4 gives
    // 0.75. The cast keeps the division from being done in integers.
    return progress.AllRepairs > 0 ? static_cast<float>(progress.FinishedRepairs) / progress.AllRepairs : 0.f;
}

}

/// One stage of the list: its number and name, and a lock, a bar or a check mark.
class StorySpecialRowView final : public Component {
public:
    void Fill(const BuildingRowCellData& row, const std::string& title) {
        _number->SetText(Format("{0}", row.SerialNumber));
        _title->SetText(title);
        SetStatus(row.CellStatus, row.Progress);
    }

    // Sets each status-dependent part, whatever the row showed before, so `Fill()` and both
    // animations can use it from any state.
    void SetStatus(BuildingCellStatus status, const BuildingProgressData& progress) {
        _status = status;
        _lock->SetActive(status == BuildingCellStatus::Locked);
        _check->SetActive(status == BuildingCellStatus::Completed);
        // Undoes a scale left by an interrupted `PlayComplete()`, which starts the mark at zero.
        _check->SetLocalScale(Vec3(1));
        // Progress without repairs hides the label instead of showing "0 / 0";
        // `PrepareCompletion()` relies on this when it passes an empty value.
        _progress->GetNode().SetActive(status == BuildingCellStatus::InProgress && progress.AllRepairs > 0);
        _progress->SetText(ProgressLabel(progress));
        _back->Sprite = status == BuildingCellStatus::InProgress ? _currentSprite : _cardSprite;
    }

    /// The check mark pops in.
    Sequence PlayComplete() {
        SetStatus(BuildingCellStatus::Completed, {});
        // Has to follow `SetStatus()`, which puts the mark back to full size. The mark then
        // overshoots to 1.25 and settles at 1, in 0.34 s altogether.
        _check->SetLocalScale(Vec3(0));
        return Sequence(this)
            .Append(Tweens::Scale(_check, 1.25f, 0.22f).SetEase(Ease::OutBack))
            .Append(Tweens::Scale(_check, 1.f, 0.12f));
    }

    /// The lock shakes and falls away.
    Sequence PlayUnlock(const BuildingProgressData& progress) {
        return Sequence(this)
            .Append(Tweens::ShakeRotation(_lock, 0.3f, Vec3(0, 0, 18), 12))
            .Append(Tweens::Scale(_lock, 0.f, 0.18f).SetEase(Ease::InBack))
            .AppendCallback({this,
                             [this, progress] {
                                 // The status changes only after the lock has shrunk away, as
                                 // `SetStatus()` would hide it at once. `progress` is captured by
                                 // value because this runs after `PlayUnlock()` has returned.
                                 SetStatus(BuildingCellStatus::InProgress, progress);
                                 // The lock is hidden by now; with its scale left at zero it would
                                 // stay invisible when the row is locked again.
                                 _lock->SetLocalScale(Vec3(1));
                             }})
            .Append(Tweens::PunchScale(NodeOf(this), Vec3(0.06f), 0.3f, 2));
    }

    Handle<Node> CheckMark() const { return _check; }

private:
    Handle<Image> _back;
    Handle<Text> _number;
    Handle<Text> _title;
    Handle<Text> _progress;
    Handle<Node> _lock;
    Handle<Node> _check;
    Sprite _cardSprite;
    Sprite _currentSprite;
    BuildingCellStatus _status = BuildingCellStatus::None;

    FIELDS(_back, _number, _title, _progress, _lock, _check, _cardSprite, _currentSprite);
};

/// The special story's front door: the chapter, the time left, the bar toward the avatar and a row per stage.
class StorySpecialPopupView final : public PopupView<IStorySpecialPopupView> {
public:
    void SetFade(float alpha) override {
        if (_fadeGroup)
            _fadeGroup->Alpha = alpha;
    }

    // Changes only what is seen. What the button does is settled by the controller when the popup
    // opens.
    void SetEventEnded() override {
        _startLabel->SetText(_localization->Localize(OkKey));
        _startBack->Sprite = _okSprite;
        _startLabel->Outline = _okOutline;
        _endedDescription->SetActive(true);
        _endedText->SetText(_localization->Localize(EndedDescriptionKey));
        _rowsParent->SetActive(false);
    }

    void UpdateTimer(bool isOver, TimeSpan remaining) override {
        _timerText->SetText(isOver ? _localization->Localize(EndedTimerKey)
                                   : Core::Utilities::LocalizationUtility::GetNormalizedTimer(
                                         std::max(remaining, TimeSpan::Zero()), _localization));
    }

private:
    void WhenCreated() override {
        Forward(_startButton, OnStart);
        Forward(_infoButton, OnInfo);
        ForwardClose(OnClose);
        _boxButton->OnClick.Subscribe(this, [this] { ShowAvatarTooltip(); });
        _endedDescription->SetActive(false);
    }

    void WhenShown() override {
        _header->SetText(_localization->Localize(HeaderKey));
        _chapterName->SetText(_input->ChapterName);
        switch (_input->ChapterProgressStatus) {
        case ChapterProgressStatus::Ended:
            // A finished chapter borrows the OK button from `SetEventEnded()`, then takes back its
            // other half: the rows return and the text about the event's end goes.
            SetEventEnded();
            _endedDescription->SetActive(false);
            _rowsParent->SetActive(true);
            break;
        case ChapterProgressStatus::Started:
            _startLabel->SetText(_localization->Localize(ContinueKey));
            break;
        default:
            _startLabel->SetText(_localization->Localize(StartKey));
            break;
        }
        if (_input->Avatar)
            _avatarImage->Sprite = _input->Avatar->sprite;
        SetBar(_input->ChapterProgress);
        FillRows();
        // Comes after the switch, so that an expired timer wins over the label chosen there and
        // replaces the rows with the closing text.
        if (_input->IsTimerExpire) {
            UpdateTimer(true, {});
            SetEventEnded();
        }
        // Last, because it sets back the bar and the rows that were filled just above.
        if (_input->IsRoadmapView)
            PrepareCompletion();
    }

    Task<> PlayShow(CancellationToken token) override {
        co_await PopupViewBase::PlayShow(token);
        if (!_input->IsRoadmapView) {
            // Once the panel has its full size, so that the bubble finds its place on the screen.
            if (_input->ChapterProgressStatus == ChapterProgressStatus::Unseen)
                ShowAvatarTooltip();
            co_return;
        }
        // Starts once the panel is in place. The reward box follows the completion, so the player
        // sees the bar fill before the box comes.
        co_await PlayCompletion(token);
        if (_input->RewardScheduled) {
            co_await Delay(0.4f, token);
            co_await ShowRewardBox();
        }
    }

    Task<> PlayHide(CancellationToken token) override {
        // The bubble is tied to the box button and would otherwise hang on while the panel leaves.
        _tooltips->HideAll();
        return PopupViewBase::PlayHide(std::move(token));
    }

    void SetBar(const BuildingProgressData& progress) {
        _barFill->FillAmount = FillOf(progress);
        _barLabel->SetText(ProgressLabel(progress));
    }

    /// The panel grows with the chapter's stages, from the height that its template gives for `TemplateRows`.
    void FitPanel() {
        const Handle<Node> panel = _panel;
        // The template's height is read once. A second fit that started from the already changed
        // size would add the difference again.
        if (!_panelHeight)
            _panelHeight = panel->Size().y;
        const int rows = std::max(static_cast<int>(_input->RowData.size()), 3);
        // A popup that closes by itself has no button at its foot.
        const float foot = _input->IsRoadmapView ? _buttonSpace : 0.f;
        // Six rows keep the template's height. Eight add 2 × 110 = 220; two count as three and
        // take off 330. A popup without buttons loses another 100.
        panel->SetSize({panel->Size().x, *_panelHeight + static_cast<float>(rows - TemplateRows) * _rowPitch - foot});
    }

    void FillRows() {
        FitPanel();
        // Rows of an earlier showing are destroyed first; otherwise the new ones would be added
        // below them.
        for (const Handle<StorySpecialRowView>& row : _rows)
            if (row)
                row->GetNode().Destroy();
        _rows.clear();
        for (const BuildingRowCellData& data : _input->RowData) {
            const Handle<Node> node = _rowTemplate.Instantiate(_rowsParent);
            const Handle<StorySpecialRowView> row = node->GetComponent<StorySpecialRowView>();
            row->Fill(data, _localization->Localize("story/" + data.StageId + "/title"));
            // Added in the order of `RowData`, so that both lists share one index; `RowOf()`
            // depends on that.
            _rows.push_back(row);
        }
    }

    Handle<StorySpecialRowView> RowOf(int serialNumber) const {
        for (size_t i = 0; i < _input->RowData.size() && i < _rows.size(); ++i)
            if (_input->RowData[i].SerialNumber == serialNumber)
                return _rows[i];
        // No row has this number, for instance the one after the last stage. Callers have to test
        // the handle.
        return nullptr;
    }

    void ShowAvatarTooltip() {
        // Also reached by a tap on the box, so a chapter without an avatar ends here quietly.
        if (!_input || !_input->Avatar)
            return;
        _tooltips->ShowAvatarTooltip("StorySpecial", _input->Avatar, _localization->Localize(AvatarTooltipKey),
                                     NodeOf(_boxButton.Get()), Core::Tooltips::TooltipType::StorySpecial);
    }

    /// The stage just finished gets its check mark, the next one opens, and the bar takes a step.
    /// The popup that closes by itself shows no button, and the bar and rows as they were before the stage's end.
    void PrepareCompletion() {
        for (const Handle<Node>& button : {NodeOf(_startButton.Get()), NodeOf(_infoButton.Get())})
            button->SetActive(false);
        if (const Handle<Button> close = CloseButton())
            close->GetNode().SetActive(false);
        const BuildingProgressData progress = _input->ChapterProgress;
        const int finished = progress.FinishedRepairs;
        // With 3 of 5 repairs finished the bar starts at 2 of 5 and gains the last step in
        // `PlayCompletion()`. The lower bound keeps a count of 0 from becoming -1.
        SetBar({progress.AllRepairs, std::max(finished - 1, 0)});
        if (const Handle<StorySpecialRowView> current = RowOf(finished))
            current->SetStatus(BuildingCellStatus::InProgress, {});
        // The next stage is already open in the data; it is locked again here so that
        // `PlayUnlock()` has a lock to shake off.
        if (const Handle<StorySpecialRowView> next = RowOf(finished + 1))
            next->SetStatus(BuildingCellStatus::Locked, {});
    }

    Task<> PlayCompletion(CancellationToken token) {
        const BuildingProgressData progress = _input->ChapterProgress;
        const int finished = progress.FinishedRepairs;
        const Handle<StorySpecialRowView> current = RowOf(finished);
        const Handle<StorySpecialRowView> next = RowOf(finished + 1);
        // No row matches the finished count, so there is nothing to tick off; `PlayShow()` goes on
        // to the reward.
        if (!current)
            co_return;
        co_await Delay(0.35f, token);
        co_await current->PlayComplete();
        _soundService->PlaySound(UISoundType::TapAnyButton);
        // `finished` is a count used as an index: with 2 finished, the next row has number 3 and
        // index 2. This needs serial numbers that run from 1 without gaps.
        if (next)
            co_await next->PlayUnlock(_input->RowData[finished].Progress);
        co_await Delay(0.05f, token);
        // The check mark flies to the bar, which then fills by one stage.
        const Handle<Node> mark = current->CheckMark();
        // Created under the popup's own node and not in the row, so that it can cross the panel
        // from the row to the bar.
        const Handle<Node> flyer = _checkTemplate.Instantiate(&GetNode());
        flyer->SetPosition(mark->Position());
        co_await Tweens::Move(flyer, NodeOf(_barFill.Get())->Position(), 0.45f).SetEase(Ease::InQuad);
        flyer->Destroy();
        // Not awaited, so the bar bounces while it fills.
        Tweens::PunchScale(NodeOf(_barFill.Get())->Parent(), Vec3(0.05f), 0.3f, 2);
        _barLabel->SetText(ProgressLabel(progress));
        co_await Tweens::FillAmount(_barFill, FillOf(progress), 0.4f);
        co_await Delay(0.3f, token);
    }

    // Only shows the reward. The controller has already added the resources before the view came
    // up.
    Task<> ShowRewardBox() {
        auto request = Make<Components::RewardPanelInput>(ResourceBundle{_input->ResourceCases}, std::string());
        request->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
        request->NeedTitle = true;
        request->UseTapToOpen = false;
        request->UseTapToClaim = true;
        request->Place = 3;
        // Set up before the await, so that the panel fades while the box is coming in; after it,
        // the panel would stay until the box is done.
        Tweens::DelayedCall(this, 0.33f, {this, [this] { SetFade(0); }});
        co_await _boxRewards->ShowBoxReward(request);
    }

    Handle<CanvasGroup> _fadeGroup;
    Handle<Node> _panel;
    Handle<Button> _startButton;
    Handle<Image> _startBack;
    Handle<Text> _startLabel;
    Handle<Button> _infoButton;
    Handle<Button> _boxButton;
    Handle<Image> _avatarImage;
    Handle<Text> _header;
    Handle<Text> _timerText;
    Handle<Text> _chapterName;
    Handle<Image> _barFill;
    Handle<Text> _barLabel;
    Handle<Node> _rowsParent;
    Handle<Node> _endedDescription;
    Handle<Text> _endedText;
    Template _rowTemplate;
    Template _checkTemplate;
    Sprite _okSprite;
    Color _okOutline;

    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::Tooltips::ITooltipController> _tooltips;
    Inject<Components::IBoxRewardService> _boxRewards;
    // Must match the number of rows that the template's panel height is made for, as `FitPanel()`
    // counts from it.
    static constexpr int TemplateRows = 6;
    float _rowPitch = 110;
    /// What a popup without the button gives up at its foot: the waves keep clear of the last row.
    float _buttonSpace = 100;
    std::optional<float> _panelHeight;
    std::vector<Handle<StorySpecialRowView>> _rows;

    FIELDS_AFTER(PopupViewBase, _fadeGroup, _panel, _startButton, _startBack, _startLabel, _infoButton, _boxButton,
                 _avatarImage, _header, _timerText, _chapterName, _barFill, _barLabel, _rowsParent, _endedDescription,
                 _endedText, _rowTemplate, _checkTemplate, _okSprite, _okOutline);
};

class StorySpecialPopupController final : public Core::ViewSystem::ViewController<IStorySpecialPopupView> {
public:
    Task<> StartFlow() override {
        // First, because the lines below and the view read what it puts into `_input`.
        SetUpRequest();
        const bool ended = _input->IsTimerExpire && _config->EndEventData() <= Now();
        _view->OnInfo.Subscribe(this, [this] { ShowInfo(); });
        // If the event was over on opening, close and start both lead to its closing; otherwise
        // close just answers and start goes on to the story.
        _view->OnClose.Subscribe(this, [this, ended] { ended ? OnEventEnded() : Answer(); });
        _view->OnStart.Subscribe(this, [this, ended] { ended ? OnEventEnded() : OnAdventureStart(); });
        _roadmapService->OnTimerUpdated.Subscribe(this, &StorySpecialPopupController::OnTimer);
        // The event's timer runs only from a main screen built at start; the countdown goes on without it.
        _countdown = Interval(0.2f, {this, [this] { ShowTimeLeft(); }}, FirstTick::AtOnce);
        _views->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>(0.2f, 0.f, 0.f, true));
        SetGameplayActive(false);
        if (_input->IsRoadmapView) {
            _chapterProvider->SetIsQuestCompleted(false);
            if (_input->RewardScheduled) {
                // The reward is added and marked as claimed before the view plays, so an animation
                // that is cut short costs the player nothing.
                _rewards->AddResources(_input->ResourceCases, RewardPlace);
                _chapterProvider->SaveRewardClaimed();
            }
        }
        co_await ShowView();
        // The flow stays open until a button sets the answer. In the roadmap view there is no
        // button to wait for, and waiting would never end.
        if (!_input->IsRoadmapView)
            co_await _answer;
    }

    Task<> StopFlow() override {
        // Events and ticks end before the view hides. The fade goes next, and the screens beneath
        // come back last, once nothing covers them.
        EndSubscriptions();
        _countdown.Dispose();
        co_await ViewController::StopFlow();
        co_await _views->HideView<IScreenFadePopup>();
        SetGameplayActive(true);
    }

    void Dispose() override {
        _countdown.Dispose();
        // Also when the popup goes without its closing flow: the screens beneath must not stay switched off.
        SetGameplayActive(true);
        ViewController::Dispose();
    }

private:
    /// The screen beneath (the main screen or the story's, with the status bar) steps aside while the popup is up.
    void SetGameplayActive(bool active) {
        // Nothing to do when the state is already as asked. So `Dispose()` after `StopFlow()`, or
        // on a popup that never switched the screens off, leaves them alone.
        if (_gameplayOff == !active)
            return;
        _gameplayOff = !active;
        if (const Handle<Node> gameplay = _viewHolder->Gameplay())
            gameplay->SetActive(active);
    }

    void SetUpRequest() {
        const Core::Data::StoryType previous = _roadmapProvider->StoryType();
        // The provider answers for the story type set on it, so the special one is set for the
        // reads below and the previous one is put back at the end. There is no await in between,
        // and an early return added here would have to restore it too.
        _roadmapProvider->SetStoryType(Core::Data::StoryType::Special);
        const Ref<StoryRoadmapData> data = _roadmapService->GetRoadmapData();
        const Ref<Core::Data::Stage> stage = _roadmapProvider->GetActiveStage();
        const std::string chapterId = stage ? _roadmapService->GetChapterId(stage->Id) : std::string();
        _input->StageId = stage ? stage->Id : std::string();
        _input->ChapterName =
            _localization->Localize(Core::Utilities::LocalizationConstants::UI::Roadmap::GetChapterKey(chapterId));
        _input->RowData = StorySpecialExtensions::LoadRows(*data, *_roadmapService);
        _input->ResourceCases = _chapterService->GetCurrentRewards().ResourceCases;
        // The avatar comes from the first reward. Without rewards, or without `Meta` on the first,
        // it stays unset, and the view then leaves its image and tooltip alone.
        if (!_input->ResourceCases.empty() && _input->ResourceCases.front().Meta)
            _input->Avatar = _avatars->GetAvatarImageStorage(*_input->ResourceCases.front().Meta);
        _input->ChapterProgress = _chapterService->GetCurrentProgress();
        // Read before the updates below, and it is this older value that goes to the view: the
        // first opening still arrives as `Unseen` and gets the tooltip, the next one as `Seen`.
        const ChapterProgressStatus status = _specialProgress->GetChapterProgressStatus(chapterId);
        if (status == ChapterProgressStatus::Unseen)
            _specialProgress->SetChapterProgressStatus(chapterId, ChapterProgressStatus::Seen);
        // The first half keeps a chapter without repairs, 0 of 0, from counting as finished.
        if (_input->ChapterProgress.AllRepairs > 0 &&
            _input->ChapterProgress.FinishedRepairs == _input->ChapterProgress.AllRepairs)
            _specialProgress->SetChapterProgressStatus(chapterId, ChapterProgressStatus::Ended);
        _input->ChapterProgressStatus = status;
        _chapterId = chapterId;
        _roadmapProvider->SetStoryType(previous);
    }

    void Feedback() {
        _vibrate->VibrateLight();
        _sounds->PlaySound(UISoundType::TapAnyButton);
    }

    void Answer() {
        Feedback();
        // `TrySet()` lets a second tap pass without harm, when the answer is already there.
        _answer.TrySet();
    }

    void OnAdventureStart() {
        // A second tap while the popup closes must not start the change to the story again.
        if (_answer.GetTask().IsDone())
            return;
        Answer();
        // Relies on the order of the enum: only states before `Started` are raised, so a chapter
        // that has got further is not set back.
        if (_specialProgress->GetChapterProgressStatus(_chapterId) < ChapterProgressStatus::Started)
            _specialProgress->SetChapterProgressStatus(_chapterId, ChapterProgressStatus::Started);
        FSM::GoStory(_stateMachine, {.StoryType = Core::Data::StoryType::Special,
                                     .CurtainType = Core::Data::CurtainType::PlaneAndClouds});
    }

    void OnEventEnded() {
        if (_answer.GetTask().IsDone())
            return;
        // The main screen's button goes with the event. The hiding is not awaited, so the answer
        // follows at once.
        if (_views->IsCreatedOrShown<Screens::Components::IGoStorySpecialButtonView>())
            _views->HideView<Screens::Components::IGoStorySpecialButtonView>();
        Answer();
        // From here on `IsAvailable()` no longer holds the story open past its window. The mark is
        // set before the conversion starts.
        _specialProgress->SetIsEventClosed(true);
        _conversion->TryShowConversionPanelAfterEnded();
    }

    void ShowTimeLeft() {
        // With an expired timer the view already shows the "ended" text from `WhenShown()`, and
        // the ticks leave it alone.
        if (_view && !_input->IsTimerExpire)
            _view->UpdateTimer(
                _config->EndEventData() <= Now(),
                TimeLeft(_config->StartEventData(), _config->EndEventData(), Core::Network::NetworkTime::GetUtcTime()));
    }

    void OnTimer(bool isOver, TimeSpan remaining) {
        if (isOver)
            _view->SetEventEnded();
        _view->UpdateTimer(isOver, remaining);
    }

    Task<> ShowInfo() {
        // The popup is made transparent, not closed, so that its flow and its answer stay alive
        // behind the info page.
        _view->SetFade(0);
        co_await _views->Show<IStorySpecialInfoPopupView>();
        // The view may have gone during the await, hence the second look at it.
        if (_view)
            _view->SetFade(1);
    }

    // Kept from `SetUpRequest()`, as the provider is back on its previous story type by the time
    // the player taps.
    std::string _chapterId;
    CompletionSource<> _answer;
    Subscription _countdown;
    bool _gameplayOff = false;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    InjectLazy<IStorySpecialConfigService> _config;
    Inject<IStoryRoadmapSpecialService> _roadmapService;
    Inject<IStoryChapterSpecialService> _chapterService;
    Inject<IStoryChapterProvider> _chapterProvider;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProvider;
    Inject<ProgressSystem::IStorySpecialProgress> _specialProgress;
    Inject<IStorySpecialConversionService> _conversion;
    Inject<Player::IAvatarService> _avatars;
    Inject<Components::IRewardService> _rewards;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::ViewSystem::IViewService> _views;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibrate;
};

/// Four lines on what the special story is. Its button answers once the lines have come in.
class StorySpecialInfoPopupView final : public PopupView<IStorySpecialInfoPopupView> {
private:
    void WhenCreated() override {
        _mainButton->OnClick.Subscribe(this, [this] { OnMainButton(); });
        // The close button raises `OnComplete` directly and is not bound to the waiting time of
        // the main button.
        ForwardClose(OnComplete);
    }

    // On the frame clock: a device clock set back while the page shows would hold its button for as long.
    void WhenShown() override {
        _shownAt = FrameTime::Now(TimeKind::Real);
        for (size_t i = 0; i < _blocks.size(); ++i) {
            const Handle<Node> block = _blocks[i];
            block->SetLocalScale(Vec3(0));
            // The lines follow each other by 0.3 s: four of them start at 0.25, 0.55, 0.85 and
            // 1.15 s.
            Tweens::Scale(block, 1, 0.3f).SetEase(Ease::OutBack).SetDelay(0.25f + 0.3f * static_cast<float>(i));
        }
    }

    void OnMainButton() {
        _soundService->PlaySound(UISoundType::TapAnyButton);
        _vibration->VibrateLight();
        // An early tap still gets its sound and vibration but does not close the page.
        if (FrameTime::Now(TimeKind::Real) - _shownAt < 1.2)
            return;
        // Switched off before the event is raised, so that further taps do not complete the page
        // twice.
        _mainButton->Interactable = false;
        OnComplete.Invoke();
    }

    Handle<Button> _mainButton;
    std::vector<Handle<Node>> _blocks;
    double _shownAt = 0;

    FIELDS_AFTER(PopupViewBase, _mainButton, _blocks);
};

class StorySpecialInfoPopupController final : public Core::ViewSystem::PopupController<IStorySpecialInfoPopupView> {
public:
    Task<> StartFlow() override {
        // Subscribed before the base flow shows the page. Main button and close button both arrive
        // here as `OnComplete`, so one handler is enough.
        _view->OnComplete.Subscribe(this, [this] { Close(); });
        return PopupController::StartFlow();
    }
};

// `FillRows()` finds the row component on the template's node by this type, while the two views
// further down are bound to the controllers that run them.
REGISTER_TYPE(StorySpecialRowView);
REGISTER_TYPE(StorySpecialPopupView);
REGISTER_TYPE(StorySpecialInfoPopupView);
REGISTER_VIEW(IStorySpecialPopupView, Popup, StorySpecialPopupController);
REGISTER_VIEW(IStorySpecialInfoPopupView, Popup, StorySpecialInfoPopupController);

}
