#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

/// Tells the player that the account is gone and the game starts over.
class IAccountDeletedPopupView : public IView<> {
public:
    Event<> OnCloseClick;
};

}
