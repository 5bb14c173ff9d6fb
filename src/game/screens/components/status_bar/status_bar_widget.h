#pragma once

#include "core/views/view.h"
#include "game/screens/components/status_bar/status_bar_counters.h"

namespace Pelagrin {
class Image;
}

namespace Pelagrin::Game::Screens::Components {

/// Taps on the bar, heard on the next tick. The coins have none: the bar opens the shop itself.
namespace StatusBarSignals {
struct SettingsClicked {};
struct HealthClicked {};
struct EnergyClicked {};
struct TicketsClicked {};
struct AvatarClicked {};
}

/// The strip at the top of the main screen and of the story screen.
class IStatusBarWidgetView : public IView<> {
public:
    Event<> OnSettingsClick;
    Event<> OnAvatarClick;

    virtual void ChangeActiveState(bool active) = 0;
    virtual void ChangeInteractableState(bool active) = 0;

    virtual Handle<IHealthStatusBarView> HealthView() const = 0;
    virtual Handle<ICoinStatusBarView> CoinView() const = 0;
    virtual Handle<IEnergyStatusBarView> EnergyView() const = 0;
    virtual Handle<ITicketsStatusBarView> TicketsView() const = 0;
    /// The dot on the avatar.
    virtual Handle<Image> NotificationImage() const = 0;
};

struct StatusBarWidgetInstaller {
    static void Install(Container& container);
};

}
