#pragma once

#include "puzzle/ui/ui_view.h"

namespace Mahjong::UI {

class IUIManager;

class ILowSpaceView : public virtual IUIView {
public:
    virtual void Initialize(const ILocalization& localization) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class LowSpaceView final : public UIView, public ILowSpaceView {
public:
    void Initialize(const ILocalization& localization) override;
    void Show() override;
    void Hide() override;

private:
    Handle<Text> _text;
    Handle<Animator> _animator;

    FIELDS(_text);
};

/// Warns a new player, during a range of early levels, that the slot row is nearly full. It points at the tray from
/// under the popups, so it steps aside while one stands over the tray.
class LowSpaceController final : public virtual Object {
public:
    explicit LowSpaceController(Handle<ILowSpaceView> view);

private:
    void OnSlotSizeChanged(int freeSlots);
    void ShowWhileUncovered();

    Inject<IFtueConfigService> _ftueConfigService;
    Inject<ILocalization> _localization;
    Inject<Game::IChipCollector> _chipCollector;
    Inject<IMahjongSequenceManager> _playerProgress;
    Inject<IUIManager> _uiManager;
    Handle<ILowSpaceView> _lowSpaceView;
    bool _isEndPromptShow = false;
    bool _isShown = false;
};

}
