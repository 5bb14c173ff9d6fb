#pragma once

#include "engine/render/sprite.h"
#include "puzzle/ui/handler_animation.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/collections.h"

namespace Pelagrin {
class SkeletonAnimation;
}
namespace Pelagrin::Core::Services {
class IAudioProgress;
class IVibrationProgress;
}

namespace Mahjong::UI {

/// `State` is the gear, which folds the others out and in.
ENUM(SettingTypes, State = 0, Vibration = 1, Sounds = 2, Music = 3, Exit = 4);

class SettingItemView final : public UIView {
public:
    Event<Handle<SettingItemView>> OnButtonClicked;
    /// It neither moves nor changes its picture.
    bool Static = false;

    int Order() const { return _order; }
    SettingTypes SettingType() const { return _type; }
    bool Enabled() const { return _isOn; }
    void SetOn(bool on);

private:
    void WhenCreated() override;

    int _order = 0;
    SettingTypes _type = SettingTypes::State;
    Handle<Button> _button;
    Handle<Image> _image;
    Sprite _spriteOn;
    Sprite _spriteOff;
    /// Optional: shown while the switch is off.
    Handle<Node> _offMark;
    bool _isOn = false;

    FIELDS(_order, _type, _button, _image, _spriteOn, _spriteOff, _offMark);
};

class ISettingsView : public virtual IUIView {
public:
    /// With the item's state before the tap.
    Event<SettingTypes, bool> OnClick;
    Event<bool> OnFoldout;

    virtual std::vector<SettingTypes> Setting() const = 0;
    virtual void Initialize() = 0;
    /// Without sound or vibration.
    virtual void SetInitialState(SettingTypes type, bool state) = 0;
    virtual void ChangeState(SettingTypes type, bool state) = 0;
};

/// A gear that folds out a column of buttons. A new fold stops the one that is running.
class SettingsView final : public TappableView, public ISettingsView {
public:
    std::vector<SettingTypes> Setting() const override { return _buttons.Keys(); }
    void Initialize() override;
    void SetInitialState(SettingTypes type, bool state) override;
    void ChangeState(SettingTypes type, bool state) override;

private:
    void ButtonClick(const Handle<SettingItemView>& item);
    /// The back button folds the open column, and else does what its exit button does.
    void Back();
    void HideWithoutAnimation();
    Task<> ShowButtons(CancellationToken ct);
    Task<> HideButtons(CancellationToken ct);
    std::vector<Handle<SettingItemView>> MovingItems() const;

    TimedCurve _showSettings;
    TimedCurve _hideSettings;
    float _offsetPixels = 20;
    Handle<SkeletonAnimation> _settingsSkeletonGraphic;
    std::string _openAnimation = "open";
    std::string _closeAnimation = "close";
    /// Catches a tap outside the open column.
    Handle<Button> _raycastButton;
    OrderedMap<SettingTypes, Handle<SettingItemView>> _buttons;
    CancellationSource _moveCts;

    FIELDS(_showSettings, _hideSettings, _offsetPixels, _settingsSkeletonGraphic, _openAnimation, _closeAnimation,
           _raycastButton);
};

/// Ties the column to the saved switches. The player's first level has no settings.
class SettingsController final : public virtual Object {
public:
    Event<> OnExitClick;
    Event<bool> OnFoldout;

    explicit SettingsController(Handle<ISettingsView> view);

private:
    void Clicked(SettingTypes type, bool state);

    Inject<Core::Services::IAudioProgress> _audioProgress;
    Inject<Core::Services::IVibrationProgress> _vibrationProgress;
    Inject<ISoundService> _soundService;
    Inject<IVibrate> _vibrate;
    Inject<IMahjongSequenceManager> _mahjongLevelSequence;
    Handle<ISettingsView> _view;
};

}
