#pragma once

#include "runtime/cancellation.h"

namespace Mahjong::UI {
class IUIHandler;
class IUIManager;
enum class ViewRootType : int32_t;
}

/// Guards that take a part of the puzzle screen away until they are disposed or go out of scope. They are not counted.
namespace Mahjong::Utils {

class UIScope {
public:
    UIScope(const UIScope&) = delete;
    ~UIScope();

    void Dispose();

protected:
    UIScope() = default;

    Callback<> _restore;
};

class NoInteractableScope : public UIScope {
public:
    explicit NoInteractableScope(Borrowed<UI::IUIManager> uiManager);
    NoInteractableScope(Borrowed<UI::IUIManager> uiManager, UI::ViewRootType rootType);
    /// One view's panel: `NoInteractableScope lock(*uiManager->GetHandler<IView>());`.
    explicit NoInteractableScope(UI::IUIHandler& handler);
};

class NoUIScope : public UIScope {
public:
    NoUIScope(Borrowed<UI::IUIManager> uiManager, CancellationToken ct);
    NoUIScope(Borrowed<UI::IUIManager> uiManager, UI::ViewRootType rootType, CancellationToken ct);
};

class NoBoosterUIScope : public UIScope {
public:
    NoBoosterUIScope(Borrowed<UI::IUIManager> uiManager, CancellationToken ct);
};

}

namespace Mahjong {
using namespace Utils;
}
