#pragma once

#include "engine/scene/component.h"
#include "runtime/task.h"

namespace Pelagrin {
class Button;
}
namespace Pelagrin::Game::Components::Qte {
class QteView;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IAutoPlayer;

/// While auto play is on, continues the title on its own object after two seconds, as a tap would.
class TitleAutoPlayer final : public Component {
private:
    void WhenStarted() override;
    Task<> AutoSkipTitle();

    Inject<IAutoPlayer> _autoPlayer;
};

/// While auto play is on, taps the quick-time event at once and then every 200 ms, until the view goes.
class QteAutoPlayer final : public Component {
private:
    void WhenStarted() override;
    Task<> TapEmulate();

    Inject<IAutoPlayer> _autoPlayer;
    Handle<Components::Qte::QteView> _qteView;

    FIELDS(_qteView);
};

/// While auto play is on, applies the design panel's choice as soon as the panel is there, as its apply button would.
class DecorationAutoPlayer final : public Component {
private:
    void WhenStarted() override;

    Inject<IAutoPlayer> _autoPlayer;
    Handle<Button> _applyButton;

    FIELDS(_applyButton);
};

/// While auto play is on, closes the rate-us popup after two seconds, as its close button would.
class RateUsAutoPlayer final : public Component {
private:
    void WhenStarted() override;
    Task<> AutoCloseRateUs();

    Inject<IAutoPlayer> _autoPlayer;
    Handle<Button> _closeButton;

    FIELDS(_closeButton);
};

/// Five choices of the game's speed, 1 to 5; while it is active it holds the time scale at the chosen one, and it
/// leaves the speed at 1 when it goes.
class AutoPlayerRewindGroup final : public Component {
public:
    void SetupTimeScale(float timeScale);
    float CurrentTimeScale() const { return _currentTimeScale; }

private:
    void WhenCreated() override;
    void WhenDestroyed() override;
    void Update() override;

    Handle<Button> _x1Toggle;
    Handle<Button> _x2Toggle;
    Handle<Button> _x3Toggle;
    Handle<Button> _x4Toggle;
    Handle<Button> _x5Toggle;
    float _currentTimeScale = 1;

    FIELDS(_x1Toggle, _x2Toggle, _x3Toggle, _x4Toggle, _x5Toggle);
};

}
