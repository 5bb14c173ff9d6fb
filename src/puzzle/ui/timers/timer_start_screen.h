#pragma once

#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Pelagrin::Core::ViewSystem {
class PopupAnimatorWithIdle;
}

namespace Mahjong::UI {

class ITimerView;

class ITimerStartScreenView : public virtual IUIView {
public:
    virtual void Initialize(float time) = 0;
    /// Answers the clock icon, after a tap or a cancellation.
    virtual Task<Handle<Node>> AwaitPlayerInput(CancellationToken ct) = 0;
    virtual Task<> HideScreen() = 0;
};

class TimerStartScreenView final : public TappableView, public ITimerStartScreenView {
public:
    void Initialize(float time) override;
    Task<Handle<Node>> AwaitPlayerInput(CancellationToken ct) override;
    Task<> HideScreen() override;

private:
    void WhenCreated() override;

    Inject<ILocalization> _localization;
    Handle<Text> _description;
    Handle<Text> _continueText;
    Handle<Button> _continueButton;
    Handle<Node> _iconImage;
    float _duration = 0.3f;
    Handle<Core::ViewSystem::PopupAnimatorWithIdle> _animatorWithIdle;

    FIELDS(_description, _continueText, _continueButton, _iconImage, _duration, _animatorWithIdle);
};

/// Tells the player how much time the level gives, and hands its clock on to the countdown.
class TimerStartScreenController final : public virtual Object {
public:
    TimerStartScreenController(Handle<ITimerView> timer, Handle<ITimerStartScreenView> view)
        : _view(std::move(view)), _timer(std::move(timer)) {}

    /// A cancellation ends it normally, and at once.
    Task<> AwaitInput(float time, CancellationToken ct);

private:
    Inject<ISoundService> _soundService;
    Handle<ITimerStartScreenView> _view;
    Handle<ITimerView> _timer;
};

}
