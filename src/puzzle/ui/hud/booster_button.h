#pragma once

#include "engine/render/sprite.h"
#include "engine/tween/curve.h"
#include "puzzle/api/booster_type.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

/// `Tutorial` is the level that introduces a booster, in which it is free.
ENUM(BoosterState, Locked = 0, Opened = 1, Tutorial = 2);

class IBoosterButton : public virtual IUIView {
public:
    Event<Handle<IBoosterButton>> OnActivate;

    virtual BoosterState State() const = 0;
    virtual API::BoosterType BoosterType() const = 0;
    virtual void UpdateCounter(int value) = 0;
    /// In `Tutorial` the button looks locked and takes no taps until `UnlockBooster` has run.
    virtual void UpdateState(BoosterState state) = 0;
    virtual void PlayScale(CancellationToken ct) = 0;
    /// Answers a tap that the booster cannot act on: the button shakes, with the negative sound.
    virtual void PlayRefusal() = 0;
    /// Opens the lock as an icon that flies for `maxTime` arrives. A cancellation ends it quietly.
    virtual Task<> UnlockBooster(float maxTime, CancellationToken ct) = 0;
};

class BoosterButtonView final : public TappableView, public IBoosterButton {
public:
    BoosterState State() const override { return _state; }
    API::BoosterType BoosterType() const override { return _boosterType; }
    void UpdateCounter(int value) override;
    void UpdateState(BoosterState state) override;
    void PlayScale(CancellationToken ct) override;
    void PlayRefusal() override;
    Task<> UnlockBooster(float maxTime, CancellationToken ct) override;
    void Dispose() override;

private:
    void WhenCreated() override;
    void Click();
    void ShowFreeBadge(bool free);
    void MakeInactiveOverlay();
    Task<> Unlock(float maxTime, CancellationToken ct);

    Inject<ILocalization> _localization;
    API::BoosterType _boosterType = API::BoosterType::none;
    float _delayFromMaxDuration = 0.85f;
    Handle<CanvasGroup> _activeGroup;
    Handle<CanvasGroup> _lockedGroup;
    Handle<Node> _icon;
    Handle<Button> _button;
    Handle<Node> _rootCounterObject;
    Handle<Node> _rootFreePanelObject;
    Handle<Text> _freeText;
    Handle<Animator> _lockAnimator;
    /// Shakes the open look, as "Tap" shakes the lock.
    Handle<Animator> _refusalAnimator;
    /// The animator's state in which the lock opens.
    std::string _animationLock = "Open";
    Sprite _buttonSpriteActive;
    Sprite _buttonSpriteInactive;
    float _scaleTime = 0.3f;
    float _scalePower = 0.3f;
    int _scaleVibration = 4;
    Curve _scaleCurve;
    Handle<Node> _plus;
    Handle<Text> _count;
    Handle<Image> _countBackground;
    Sprite _addBoosterSprite;
    Sprite _haveBoosterSprite;
    BoosterState _state = BoosterState::Locked;
    Handle<Image> _overlayBackground;
    CancellationSource _cts;

    FIELDS(_boosterType, _delayFromMaxDuration, _activeGroup, _lockedGroup, _icon, _button, _rootCounterObject,
           _rootFreePanelObject, _freeText, _lockAnimator, _refusalAnimator, _animationLock, _buttonSpriteActive,
           _buttonSpriteInactive, _scaleTime, _scalePower, _scaleVibration, _scaleCurve, _plus, _count,
           _countBackground, _addBoosterSprite, _haveBoosterSprite);
};

/// Offers an extra slot for an advertisement.
class ISuperSlotButtonView : public virtual IUIView {
public:
    Event<> OnClick;

    virtual void SetActive(bool mode) = 0;
    virtual void PlayHint() = 0;
};

class SuperSlotButtonView final : public TappableView, public ISuperSlotButtonView {
public:
    void SetActive(bool mode) override { GetNode().SetActive(mode); }
    void PlayHint() override;

private:
    void WhenCreated() override;

    float _hintTime = 0.8f;
    float _hintScale = 0.3f;
    float _hintRotation = 15;
    int _hintVibro = 4;
    int _hintRotationVibro = 10;
    Curve _hintCurve;
    Handle<Button> _button;
    Handle<Node> _rect;
    Handle<Animation> _animation;

    FIELDS(_hintTime, _hintScale, _hintRotation, _hintVibro, _hintRotationVibro, _hintCurve, _button, _rect,
           _animation);
};

}
