/*
 * Fills and plays two popups: one introduces the running kind and stays until the player closes
 * it, the other flies a won level's item into the widget. In both, a controller reads the progress
 * and the config, hands plain values to its view and then shows it. The first flow ends when the
 * view's close event completes the controller's wait; the second lasts as long as its show
 * animation. Both views are filled before they are shown, so no frame appears with old texts or
 * pictures.
 */
#include "game/features/events/solo/solo_event_popups.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/localization_utility.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/node.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/event_progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/strings.h"

#include <regex>

namespace Pelagrin::Game::Features::Events {

using Core::SoundSystem::UISoundType;

// The play button shares the close event, so the controller can't tell how the popup was closed.
// Play and box buttons are optional in a layout.
void SoloBasicEventPopupView::WhenCreated() {
    ForwardClose(OnClose);
    if (_play)
        Forward(_play, OnClose);
    if (_boxButton)
        Forward(_boxButton, OnShowTooltip);
}

void SoloBasicEventPopupView::Dress(const EventConfig& kind) {
    _headerTitle->SetText(_localization->Localize(kind.EventNameTitle));
    const std::string text = _localization->Localize(kind.EventDescription);
    _descriptionTitle->SetText(text);
    // The shadow is a second copy of the text in one colour. Markup is cut from it, as a colour
    // tag would show through: "<b>Win</b> it" becomes "Win it". The lazy match stops at the first
    // closing bracket, so the words between two tags survive.
    if (_descriptionShadowTitle) {
        static const std::regex Tags("<.*?>");
        _descriptionShadowTitle->SetText(std::regex_replace(text, Tags, ""));
        _descriptionShadowTitle->Color = _shadowColor;
    }
    _mainRewardTitle->SetText(_localization->Localize("ui/solo/17"));
    // A kind without a ribbon keeps the one the layout has, while the item's picture is replaced
    // even by an empty one.
    if (_ribbon && kind.Ribbon)
        _ribbon->Sprite = kind.Ribbon;
    if (_item)
        _item->Sprite = kind.EventImage;
    ShowAttemptRows(kind.AttemptRewards);
}

// The layout moves by a relative step, so a call that finds the rows already in the wanted state
// must leave at once; a second push would add another 100.
void SoloBasicEventPopupView::ShowAttemptRows(const std::vector<AttemptReward>& rewards) {
    const bool show = !rewards.empty();
    if (!_attemptRows || _attemptRows->IsActiveSelf() == show)
        return;
    _attemptRows->SetActive(show);
    // Showing makes a panel of height 600 grow to 700 and moves a node below the rows from y -50
    // to -150. Hiding pushes by -100 and brings both back.
    const Vec2 push(0, show ? AttemptRowsHeight : -AttemptRowsHeight);
    Node* panel = _attemptRows->Parent();
    panel->SetSizeDelta(panel->SizeDelta() + push);
    for (const Handle<Node>& below : _belowAttemptRows)
        below->SetAnchoredPosition(below->AnchoredPosition() - push);
    const std::array<Handle<Text>, 3> rows{_firstAttemptsCount, _secondAttemptsCount, _thirdAttemptsCount};
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row])
            continue;
        // The first two rows are numbered 1 and 2; the third has a text of its own, without a
        // number.
        const std::string label =
            row < 2 ? Format(_localization->Localize("ui/solo/18"), row + 1) : _localization->Localize("ui/solo/19");
        // Rewards are matched to rows by their place in the list, not by their Attempt value. A
        // row without an entry, or with a reward of zero, shows its label alone.
        const int reward = row < rewards.size() ? rewards[row].Reward : 0;
        rows[row]->SetText(reward > 0 ? Format("{0}  x{1}", label, reward) : label);
    }
}

// The score may exceed the goal, because a won level adds to it before the finished stages are
// paid. Text and bar are both bounded: 130 of 100 reads "100/100" with a full bar. A goal of zero
// gives an empty bar and no division.
void SoloBasicEventPopupView::SetupSlider(Sprite rewardSprite, const std::string& rewardCount, int score,
                                          int goalStages) {
    _sliderRewardCount->SetText(Trim(rewardCount));
    _slideRewardImage->Sprite = std::move(rewardSprite);
    // Without a sprite the image is switched off, and a later call with one switches it on again.
    _slideRewardImage->SetEnabled(static_cast<bool>(_slideRewardImage->Sprite));
    _sliderScore->SetText(Format("{0}/{1}", std::clamp(score, 0, std::max(goalStages, 0)), goalStages));
    _progressBar->FillAmount =
        goalStages > 0 ? std::clamp(static_cast<float>(score) / static_cast<float>(goalStages), 0.f, 1.f) : 0;
}

// The end is latched: once the closing text is up, a later tick with time left can't put a
// countdown back.
void SoloBasicEventPopupView::UpdateTimer(TimeSpan time, bool isOver) {
    if (isOver) {
        _timerText->SetText(_localization->Localize("ui/shopwindow/05"));
        _timerIsOver = true;
    } else if (!_timerIsOver) {
        _timerText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(time, _localization));
    }
}

void SoloBasicEventPopupView::SetupTextColors(const EventConfig& eventConfig) {
    _timerText->Outline = eventConfig.TimerOutlineColor;
    _sliderScore->Outline = eventConfig.ScoreOutlineColor;
    _headerTitle->Outline = eventConfig.HeaderOutlineColor;
    // The text's own colour serves as the top of the gradient.
    _headerTitle->Color = eventConfig.ColorGradient.Top;
    _headerTitle->BottomColor = eventConfig.ColorGradient.Bottom;
}

void SoloBasicEventPopupView::ChangeRewardButtonState(bool isBox) {
    if (_boxButton)
        _boxButton->Interactable = isBox;
}

void SoloBasicEventPopupView::SetupMainReward(int count) {
    _mainRewardCountTitle->SetText(std::to_string(count));
}

// The place the tooltip points at; a layout without a box button uses the reward's picture
// instead.
Handle<Node> SoloBasicEventPopupView::BoxTransform() const {
    return _boxButton ? NodeOf(_boxButton.Get()) : NodeOf(_slideRewardImage.Get());
}

// Lifts the latch, so that the ticks that follow can write the countdown again.
void SoloBasicEventPopupView::WhenShown() {
    _timerIsOver = false;
}

// The texts and pictures follow the kind in the input, while the colours, stage and score come
// from the stored event.
Task<> SoloBasicEventPopupController::StartFlow() {
    const EventConfig* kind = _kinds->Find(_input->Kind);
    if (kind)
        View().Dress(*kind);
    // Subscribed before the view is shown, so a close during the show animation counts too. TrySet
    // lets a repeated close pass without effect.
    _view->OnClose.Subscribe(this, [this] { _playerInput.TrySet(); });
    _view->OnShowTooltip.Subscribe(this, &SoloBasicEventPopupController::OnShowTooltip);
    _service->OnTimerUpdated.Subscribe(this, &SoloBasicEventPopupController::OnTimerUpdated);
    SetupVisual();
    View().SetupTextColors(_soloBasicEventConfigService->GetEventConfig());
    // A single reward is already on the slider, so the box opens only when there is more to list.
    View().ChangeRewardButtonState(_service->GetStageRewards().size() > 1);
    // The time left shows from the first frame, not from the timer's next tick.
    if (const auto timer = _service->ReadTimer())
        OnTimerUpdated(timer->first, timer->second);
    co_await ShowView();
    co_await _playerInput.GetTask();
}

void SoloBasicEventPopupController::SetupVisual() {
    const StageList& stages = _soloBasicEventConfigService->GetCurrentEventConfig();
    const BaseEventBalanceConfig* stage = _soloBasicEventConfigService->GetCurrentStage();
    // A null stage means an empty list, so this return also guards stages.back() below, which is
    // undefined for an empty vector.
    if (!stage)
        return;
    // The headline number is the first positive count of the last stage: counts of 0, 5 and 3 give
    // 5. It stays 0 if that stage pays nothing.
    int finalReward = 0;
    for (const auto& reward : stages.back().RewardConfig) {
        if (reward.Count > 0) {
            finalReward = reward.Count;
            break;
        }
    }
    View().SetupMainReward(finalReward);
    View().SetupSlider(_service->GetRewardSprite(), _service->GetRewardCountText(), _soloBasicEventProgress->GetScore(),
                       stage->Stage);
}

void SoloBasicEventPopupController::OnShowTooltip() {
    const auto rewards = _service->GetStageRewards();
    if (rewards.size() > 1 && _view)
        _tooltipController->ShowRewardsTooltip("PopupBox", rewards, View().BoxTransform(),
                                               Core::Tooltips::TooltipType::SoloEventPopup);
}

// The timer belongs to the service, so a tick can arrive when the view is gone.
void SoloBasicEventPopupController::OnTimerUpdated(bool isOver, TimeSpan timeRemaining) {
    if (_view)
        View().UpdateTimer(timeRemaining, isOver);
}

namespace {

/// The item of a won level grows over a dimmed screen, bursts, and flies along a curve into the widget.
class SoloBasicEventRewardView final : public PopupView<ISoloBasicEventRewardView> {
public:
    void SetupVisual(Sprite eventSprite, int rewardCount) override {
        _rewardImage->Sprite = std::move(eventSprite);
        _rewardCount->SetText(Format("x{0}", rewardCount));
    }

private:
    Task<> PlayShow(CancellationToken token) override {
        co_await PlayAnimation(std::move(token), _input->FinalPosition);
    }
    // The flight has already faded the backdrop and the count, so hiding has nothing left to play.
    Task<> PlayHide(CancellationToken) override { return {}; }

    Task<> PlayAnimation(CancellationToken token, Vec3 toPosition) {
        std::vector<Vec3> path;
        // The curve runs through the control points in list order and ends at the widget's icon.
        // Positions are read now, so a later move of the layout doesn't bend the path.
        for (const Handle<Node>& point : _controlPoint)
            path.push_back(point->Position());
        path.push_back(toPosition);
        const Handle<Node> item = NodeOf(_rewardImage.Get());
        item->SetLocalScale(1);
        _background->Color.A = 0;

        _mainSequence.Kill();
        // Dimming takes 0.2 s and growing 0.4 s, so the burst and its sound at 0.6 s meet the item
        // at its largest. Shrinking for 0.15 s and a rest of 0.4 s bring the whole to 1.15 s.
        _mainSequence =
            Sequence(this)
                .Append(Tweens::Value(this, 0.f, 0.85f, 0.2f, [this](float a) { _background->Color.A = a; }))
                .Append(Tweens::Scale(item, 1.25f, 0.4f))
                .InsertCallback(0.6f, {this,
                                       [this] {
                                           if (_particles) {
                                               NodeOf(_particles.Get())->SetActive(true);
                                               _particles->Play();
                                           }
                                           _soundService->PlaySound(UISoundType::SoloEventReward);
                                       }})
                .Append(Tweens::Scale(item, 1, 0.15f).SetEase(Ease::OutSine))
                .AppendInterval(0.4f);
        _mainSequence.SetEase(Ease::InQuad);
        co_await _mainSequence.Wait(token);

        _jumpSequence.Kill();
        // All four start together and the 0.7 s path is the longest, so it sets the end. The
        // dimming is gone at 0.3 s, the count at 0.5 s, and the item is down to 0.3 of its size at
        // 0.6 s, just before it lands.
        _jumpSequence =
            Sequence(this)
                .Insert(0, Tweens::Value(this, 0.85f, 0.f, 0.3f, [this](float a) { _background->Color.A = a; }))
                .Insert(0, Tweens::Value(this, 1.f, 0.f, 0.5f, [this](float a) { _rewardCount->Color.A = a; }))
                .Insert(0, Tweens::Scale(item, 0.3f, 0.6f).SetEase(Ease::InQuad))
                .Insert(0, Tweens::Path(item, std::move(path), 0.7f, PathType::CatmullRom).SetEase(Ease::InQuad));
        co_await _jumpSequence.Wait(token);
    }

    Handle<Image> _background;
    Handle<Image> _rewardImage;
    std::vector<Handle<Node>> _controlPoint;
    Handle<Text> _rewardCount;
    Handle<ParticleSystem> _particles;
    // Kept as members so that a new run can kill what an earlier one left playing.
    Sequence _mainSequence;
    Sequence _jumpSequence;

    FIELDS_AFTER(PopupViewBase, _background, _rewardImage, _controlPoint, _rewardCount, _particles);
};

class SoloBasicEventRewardController final : public ViewController<ISoloBasicEventRewardView> {
public:
    Task<> StartFlow() override {
        // The collected count must be read before the reward rule saves its walk, which sets it to
        // zero.
        _view->SetupVisual(_soloBasicEventConfigService->GetEventConfig().EventImage,
                           _soloBasicEventProgress->GetCollectedCount());
        return ShowView();
    }

private:
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

}

REGISTER_TYPE(SoloBasicEventPopupView);
REGISTER_VIEW(ISoloBasicEventPopupView, Popup, SoloBasicEventPopupController);
REGISTER_TYPE(SoloBasicEventRewardView);
REGISTER_VIEW(ISoloBasicEventRewardView, Popup, SoloBasicEventRewardController);

}
