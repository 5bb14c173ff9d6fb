#pragma once

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/events/solo/solo_event_service.h"
#include "game/features/events/solo/solo_event_views.h"

namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}

namespace Pelagrin::Game::Features::Events {

using Core::Data::EventId;

/// What every kind's popup shows: its title and description, the current stage on a slider, the final reward, the
/// time left, and a box that lists the stage's rewards. Play, close and the backdrop all close it.
class SoloBasicEventPopupView final : public PopupView<ISoloBasicEventPopupView> {
public:
    /// The kind's texts, ribbon and item; a kind that scores by attempts shows its rewards in rows above the bar.
    void Dress(const EventConfig& kind);
    void SetupSlider(Sprite rewardSprite, const std::string& rewardCount, int score, int goalStages);
    void UpdateTimer(TimeSpan time, bool isOver);
    void SetupTextColors(const EventConfig& eventConfig);
    void ChangeRewardButtonState(bool isBox);
    void SetupMainReward(int count);
    Handle<Node> BoxTransform() const;

private:
    void WhenCreated() override;
    void WhenShown() override;
    /// For a kind that scores by attempts: the rows, and room for them above the bar.
    void ShowAttemptRows(const std::vector<AttemptReward>& rewards);

    /// How far the rows of attempts push down what lies below them.
    static constexpr float AttemptRowsHeight = 100;

    Handle<Text> _timerText;
    Handle<Button> _play;
    Handle<Button> _boxButton;
    Color _shadowColor = Color::Black;
    Handle<Image> _progressBar;
    Handle<Image> _slideRewardImage;
    Handle<Text> _headerTitle;
    Handle<Text> _sliderScore;
    Handle<Text> _mainRewardTitle;
    Handle<Text> _descriptionTitle;
    Handle<Text> _descriptionShadowTitle;
    Handle<Text> _sliderRewardCount;
    Handle<Text> _mainRewardCountTitle;
    Handle<Text> _firstAttemptsCount;
    Handle<Text> _secondAttemptsCount;
    Handle<Text> _thirdAttemptsCount;
    Handle<Image> _ribbon;
    Handle<Image> _item;
    Handle<Node> _attemptRows;
    std::vector<Handle<Node>> _belowAttemptRows;
    bool _timerIsOver = false;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _timerText, _play, _boxButton, _shadowColor, _progressBar, _slideRewardImage,
                 _headerTitle, _sliderScore, _mainRewardTitle, _descriptionTitle, _descriptionShadowTitle,
                 _sliderRewardCount, _mainRewardCountTitle, _firstAttemptsCount, _secondAttemptsCount,
                 _thirdAttemptsCount, _ribbon, _item, _attemptRows, _belowAttemptRows);
};

/// Introduces the running kind: its stage, its rewards and the time left, until the player closes it.
class SoloBasicEventPopupController final : public ViewController<ISoloBasicEventPopupView> {
public:
    Task<> StartFlow() override;

private:
    SoloBasicEventPopupView& View() const { return dynamic_cast<SoloBasicEventPopupView&>(*_view); }
    void SetupVisual();
    void OnShowTooltip();
    void OnTimerUpdated(bool isOver, TimeSpan timeRemaining);

    CompletionSource<> _playerInput;
    Inject<ISoloBasicEventService> _service;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
    Inject<SoloBasicEventConfig> _kinds;
};

}
