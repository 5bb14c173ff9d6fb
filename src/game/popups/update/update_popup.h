#pragma once

#include "core/views/view.h"
#include "core/views/view_service.h"
#include "runtime/inject.h"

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

/// Stops the game that is too old for its player's account. Several flows learn it at once at the start (the save's
/// comparison with the server, the sign-in); the blocking popup opens once for all of them, and none of them goes on.
class UpdateBlocker final : public Object {
public:
    Task<> Block();

private:
    bool _isBlocking = false;
    CompletionSource<> _never;
    Inject<IViewService> _views;
};

}
