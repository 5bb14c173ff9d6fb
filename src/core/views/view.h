#pragma once

#include "runtime/enums.h"
#include "runtime/task.h"

namespace Pelagrin::Core::ViewSystem {

/// A view's kind decides how long it lives and whether it is reused; see view_handlers.h.
ENUM(ViewType, None = 0, Popup = 1, Screen = 2, Tutorial = 3, Button = 4, Widget = 5, Panel = 6, Loader = 7,
     Overlay = 100);
ENUM(ViewState, Created = 0, Shown = 1, Hidden = 2, Destroyed = 3);
/// The layer that a view lives in.
ENUM(ViewHolderType, Root = 0, Gameplay = 1, Popups = 2, Loader = 3, Overlay = 4);

class IAbstractView : public virtual IDisposable {
public:
    virtual ViewSystem::ViewState ViewState() const = 0;
    virtual Task<> Hide(CancellationToken token = {}) = 0;
};

/// The base of a view's interface, by which features ask for the view.
template <class TInput = void>
class IView : public virtual IAbstractView {
public:
    using Input = TInput;

    virtual Task<> Show(Ref<TInput> payload, CancellationToken token = {}) = 0;
};

template <>
class IView<void> : public virtual IAbstractView {
public:
    using Input = void;

    virtual Task<> Show(CancellationToken token = {}) = 0;
};

class IViewController : public virtual IDisposable {
public:
    /// For a popup or a panel, its end closes the view.
    virtual Task<> StartFlow() = 0;
    virtual Task<> StopFlow() = 0;
};

}

namespace Pelagrin::Game {
using namespace Core::ViewSystem;
}
