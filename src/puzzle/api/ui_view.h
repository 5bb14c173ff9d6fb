#pragma once

#include "puzzle/api/booster_type.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

namespace Pelagrin {
class Node;
}

namespace Mahjong::API {

class SessionResult;

/// A view of the puzzle screen.
class IUIView : public virtual IDisposable {
public:
    Event<Handle<IUIView>> OnDispose;
    /// The interface under which the view was created.
    TypeId Type;

    virtual Node& Root() const = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual bool Visibility() const = 0;
    virtual void SetVisibility(bool value) = 0;
    virtual bool BlocksRaycast() const = 0;
    virtual void SetBlocksRaycast(bool value) = 0;
};

class IContinuePopupView : public virtual IUIView {
public:
    Event<> OnExit;
    Event<> OnContinue;
    Event<> OnUseAd;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Setup(Ref<SessionResult> sessionResult, int price, bool showRewardButton) = 0;
    virtual void LoadAdStatus() = 0;
    virtual void TurnState(bool state) = 0;
    /// Shows that the price is more than the player has.
    virtual Task<> RefusePrice() = 0;
    virtual Task<> Close(CancellationToken ct) = 0;
};

}
