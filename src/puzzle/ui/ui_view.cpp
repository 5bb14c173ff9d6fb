/*
 * Maps a view's visibility, interactability and tap blocking onto the canvas group of its node, so
 * that no copy of these states is kept.
 */
#include "puzzle/ui/ui_view.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/ui/canvas.h"

namespace Mahjong::UI {

bool UIView::Interactable() const {
    return Group().Interactable;
}

void UIView::SetInteractable(bool value) {
    Group().Interactable = value;
}

bool UIView::Visibility() const {
    // A view in the middle of a fade, at alpha 0.5 say, counts as not visible.
    return Group().Alpha >= 1;
}

void UIView::SetVisibility(bool value) {
    Group().Alpha = value ? 1 : 0;
}

bool UIView::BlocksRaycast() const {
    return Group().BlocksTaps;
}

void UIView::SetBlocksRaycast(bool value) {
    Group().BlocksTaps = value;
}

void UIView::Dispose() {
    if (_disposed || IsDestroyed())
        return;
    // Set before the event, so that a listener that calls `Dispose` again returns at once.
    _disposed = true;
    OnDispose.Invoke(this);
    GetNode().Destroy();
}

CanvasGroup& UIView::Group() const {
    const Handle<CanvasGroup> group = GetComponent<CanvasGroup>();
    return group ? *group : *GetNode().AddComponent<CanvasGroup>();
}

void TappableView::PlayTapFeedback() {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    _vibrate->VibrateLight();
}

}
