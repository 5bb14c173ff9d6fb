#pragma once

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/events/solo/solo_event_service.h"
#include "game/features/events/solo/solo_event_variants.h"

namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}

namespace Pelagrin::Game::Features::Events {

using Core::Data::EventId;

/// What every kind's popup shows: its title and description, the current stage on a slider, the final reward, the
/// time left, and a box that lists the stage's rewards. Play, close and the backdrop all close it.
class BaseSoloBasicEventPopupView : public PopupViewBase {
public:
    Event<> OnClose;
    Event<> OnShowTooltip;

    /// Both are string keys. A popup with attempt rows fills them from `attemptRewards`.
    void SetupText(const std::string& title, const std::string& description, const std::vector<int>& attemptRewards);
    void SetupSlider(Sprite rewardSprite, const std::string& rewardCount, int score, int goalStages);
    void UpdateTimer(TimeSpan time, bool isOver);
    void SetupTextColors(const EventConfig& eventConfig);
    void ChangeRewardButtonState(bool isBox);
    void SetupMainReward(int count);
    Handle<Node> BoxTransform() const;

protected:
    void WhenCreated() override;
    void WhenShown() override;

private:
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
    bool _timerIsOver = false;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _timerText, _play, _boxButton, _shadowColor, _progressBar, _slideRewardImage,
                 _headerTitle, _sliderScore, _mainRewardTitle, _descriptionTitle, _descriptionShadowTitle,
                 _sliderRewardCount, _mainRewardCountTitle, _firstAttemptsCount, _secondAttemptsCount,
                 _thirdAttemptsCount);
};

/// The flow that every kind's popup shares; the kind gives only its keys.
class SoloBasicEventPopupBaseController : public virtual Object {
protected:
    /// Fills the view for the kind and listens to it.
    void Prepare(BaseSoloBasicEventPopupView& view, EventId kind);
    /// Until the player closes the popup.
    Task<> WaitForPlayer() { return _playerInput.GetTask(); }

private:
    void SetupVisual();
    void OnShowTooltip();
    void OnTimerUpdated(bool isOver, TimeSpan timeRemaining);

    CompletionSource<> _playerInput;
    Inject<ISoloBasicEventService> _service;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Handle<BaseSoloBasicEventPopupView> _popupView;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
    Inject<RubberDucksEventConfig> _rubberDucks;
    Inject<CarCollectionEventConfig> _cars;
};

template <class TView, EventId Kind>
class SoloEventPopupController final : public ViewController<TView>, public SoloBasicEventPopupBaseController {
public:
    Task<> StartFlow() override {
        Prepare(dynamic_cast<BaseSoloBasicEventPopupView&>(*this->_view), Kind);
        co_await this->ShowView();
        co_await WaitForPlayer();
    }
};

}
