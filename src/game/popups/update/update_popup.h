#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

class UpdatePopupViewInput final : public Object {
public:
    explicit UpdatePopupViewInput(bool isBlocker) : IsBlocker(isBlocker) {}

    /// A blocker never closes, so its opener never goes on.
    const bool IsBlocker;
};

/// Says that this version is too old, and leads to the game's page in the store.
class IUpdatePopupView : public IView<UpdatePopupViewInput> {
public:
    Event<> OnUpdateClick;
    Event<> OnReturnClick;
};

}
