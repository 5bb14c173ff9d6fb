/*
 * Implements the guards that change a view, the tiles' layer or the UI's locks for one step and
 * undo it at the end.
 */
#include "puzzle/tutorial/tutorial_scopes.h"

#include "puzzle/chip/chip_renderer.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Tutorial {

namespace {

void PutOnLayer(const ChipList& chips, int layer) {
    for (const Handle<IChip>& chip : chips) {
        if (const Handle<ChipRenderer> renderer = chip ? chip->Get<ChipRenderer>() : nullptr)
            renderer->ChangeRenderLayer(layer);
    }
}

}

void ViewScope::Dispose() {
    if (_view)
        _view->Dispose();
}

TutorialOverlayScope::TutorialOverlayScope(Borrowed<IFieldManager> fieldManager, const ChipPredicate& predicate)
    : _fieldManager(fieldManager.Get()), _lifted(fieldManager->Field()->Chips()) {
    // Empty handles go first, since the predicate takes a reference.
    std::erase_if(_lifted, [&](const Handle<IChip>& chip) { return !chip || !predicate(*chip); });
    PutOnLayer(_lifted, ChipRenderer::OverlayLayerID);
}

TutorialOverlayScope::~TutorialOverlayScope() {
    // The stored tiles are lowered on their own because some may have left the field, and the
    // second pass would miss them.
    PutOnLayer(_lifted, ChipRenderer::DefaultLayerID);
    if (_fieldManager && _fieldManager->Field())
        PutOnLayer(_fieldManager->Field()->Chips(), ChipRenderer::DefaultLayerID);
}

UIInteractableScope::UIInteractableScope(Borrowed<UI::IUIManager> uiManager) : NoInteractableScope(uiManager) {
    // The base constructor has already applied its lock; this lifts it for the popups alone.
    uiManager->GetHandler(UI::ViewRootType::Popups)->SetInteractable(true);
}

}
