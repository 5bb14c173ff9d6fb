#pragma once

#include "puzzle/api/ui_view.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/utils/ui_scopes.h"

/// What a step of a tutorial changes. Each guard undoes its change when it goes out of scope.
namespace Mahjong::Tutorial {

using ChipPredicate = std::function<bool(IChip&)>;

class ViewScope {
public:
    explicit ViewScope(Handle<IUIView> view = {}) : _view(std::move(view)) {}
    ViewScope(const ViewScope&) = delete;
    ~ViewScope() { Dispose(); }

    void Dispose();
    Handle<IUIView> View() const { return _view; }

private:
    Handle<IUIView> _view;
};

/// Lifts tiles above the dimming. It does not nest: its end lowers every tile of the field.
class TutorialOverlayScope {
public:
    TutorialOverlayScope(Borrowed<IFieldManager> fieldManager, const ChipPredicate& predicate);
    TutorialOverlayScope(const TutorialOverlayScope&) = delete;
    ~TutorialOverlayScope();

private:
    Handle<IFieldManager> _fieldManager;
    /// A tile that completes a triplet has left the field before the step ends.
    ChipList _lifted;
};

/// Locks the puzzle's buttons. An open popup keeps its own: it shields the tiles, so nothing else could end the step.
class UIInteractableScope : public NoInteractableScope {
public:
    explicit UIInteractableScope(Borrowed<UI::IUIManager> uiManager);
};

}
