/*
 * Takes a part of the UI away in a scope's constructor and gives it back in `Dispose`, at the
 * latest from the destructor. The constructors differ only in what they switch off and in the
 * callback they leave in `_restore`, which the base class runs. As nothing is counted, the first
 * of two overlapping scopes to end already restores the part for both.
 */
#include "puzzle/utils/ui_scopes.h"

#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Utils {

using namespace UI;

namespace {

/// Answers what shows the panel again. That looks it up anew, since views come and go meanwhile.
template <class FindHandler>
Callback<> HidePanel(IUIManager* uiManager, FindHandler find, const CancellationToken& ct) {
    if (const Handle<IUIHandler> handler = find(*uiManager))
        handler->Hide(ShowTypes::Local, ct);
    // The finder and the token are copied into the callback, as it runs long after this call has
    // returned.
    return {uiManager, [=] {
                if (const Handle<IUIHandler> handler = find(*uiManager))
                    handler->Show(ShowTypes::Local, ct);
            }};
}

}

UIScope::~UIScope() {
    // A destructor must not let an exception out, so the restore runs guarded here, while a direct
    // `Dispose` does not guard it.
    RunGuarded([this] { Dispose(); });
}

void UIScope::Dispose() {
    // The callback is taken out before it runs, so the destructor does not restore a second time
    // after an explicit `Dispose`.
    std::exchange(_restore, nullptr)();
}

NoInteractableScope::NoInteractableScope(Borrowed<IUIManager> uiManager) {
    uiManager->SetInteractable(false);
    _restore = {uiManager.Get(), [manager = uiManager.Get()] { manager->SetInteractable(true); }};
}

NoInteractableScope::NoInteractableScope(Borrowed<IUIManager> uiManager, ViewRootType rootType)
    : NoInteractableScope(*uiManager->GetHandler(rootType)) {}

NoInteractableScope::NoInteractableScope(IUIHandler& handler) {
    handler.SetInteractable(false);
    _restore = {&handler, [&handler] { handler.SetInteractable(true); }};
}

NoUIScope::NoUIScope(Borrowed<IUIManager> uiManager, CancellationToken ct) {
    uiManager->HideAll(ct);
    _restore = {uiManager.Get(), [manager = uiManager.Get(), ct] { manager->ShowAll(ct); }};
}

NoUIScope::NoUIScope(Borrowed<IUIManager> uiManager, ViewRootType rootType, CancellationToken ct) {
    _restore = HidePanel(&*uiManager, [rootType](IUIManager& manager) { return manager.GetHandler(rootType); }, ct);
}

NoBoosterUIScope::NoBoosterUIScope(Borrowed<IUIManager> uiManager, CancellationToken ct) {
    _restore = HidePanel(&*uiManager, [](IUIManager& manager) { return manager.GetHandler<IBoosterPanelView>(); }, ct);
}

}
