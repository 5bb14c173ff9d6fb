#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

/// Changes the player's nickname and avatar. Confirming is the only way out.
class IAccountSettingsPopupView : public IView<> {
public:
    Event<> OnConfirmClick;

    virtual void LoadAvatarsData() = 0;
    virtual std::string GetCurrentAvatarId() const = 0;
    virtual std::string GetCurrentNickname() const = 0;
};

/// Has the status bar's avatar open the popup.
struct AccountSettingsInstaller {
    static void Install(Container& container);
};

}
