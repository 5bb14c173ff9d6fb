#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

ENUM(MenuPopupViewResponse, None = 0, OpenAccountMenu = 1, OpenSettings = 2, OpenStore = 3, OpenCalendar = 4,
     OpenRoadmap = 5, OpenSaveProgress = 6, OpenSupport = 7, OpenPrivacyPolicy = 8);

class MenuPopupViewInput final : public Object {
public:
    explicit MenuPopupViewInput(Popups::MenuPopupViewResponse response) : MenuPopupViewResponse(response) {}

    /// The player's choice. Closing the menu leaves it as it was.
    Popups::MenuPopupViewResponse MenuPopupViewResponse;
};

/// The drawer behind the status bar's settings button. `MenuPopupRule` opens it and acts on the choice.
class IMenuPopupView : public IView<MenuPopupViewInput> {
public:
    Event<MenuPopupViewResponse> OnChosen;
    Event<> OnCloseClick;

    /// Shows or hides the button that makes the choice.
    virtual void SetAvailable(MenuPopupViewResponse choice, bool available) = 0;
};

struct MenuPopupInstaller {
    static void Install(Container& container);
};

}
