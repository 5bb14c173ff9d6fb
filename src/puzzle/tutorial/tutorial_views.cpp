/*
 * Places the tutorial's hand and text panel on the screen and fills the panel with localized text.
 * Both Setup methods go through the same MoveTo that callers can use later, so a later move
 * changes the position and nothing else.
 */
#include "puzzle/tutorial/tutorial_views.h"

#include "core/services/localization.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/tween/motion_json.h"
#include "engine/tween/tween.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(BackgroundView);
REGISTER_TYPE(TutorialHandView);
REGISTER_TYPE(TutorialTextInfoView);

void TutorialHandView::Setup(Vec2 screenPosition, float rotation) {
    MoveTo(screenPosition);
    _rect->SetLocalAngle(rotation);
    // The target's height is read once, here. The bob runs on _view while MoveTo shifts _rect, so
    // moving the hand does not restart it.
    Tweens::AnchoredMoveY(_view, _target->AnchoredPosition().y, _animationTime)
        .SetEase(_curve)
        .SetLoops(Tween::Endless, LoopType::Yoyo);
}

void TutorialHandView::MoveTo(Vec2 screenPosition) {
    _rect->SetPosition(ScreenToWorld(*_rect, screenPosition));
}

void TutorialTextInfoView::Setup(float height, const std::string& key) {
    MoveTo(height);
    SetInfo(key);
}

void TutorialTextInfoView::MoveTo(float height) {
    // Both anchors get the same y, so the panel hangs from one horizontal line: 0.25 puts it a
    // quarter of the way up.
    _rectTransform->SetAnchors({_rectTransform->AnchorMin().x, height}, {_rectTransform->AnchorMax().x, height});
    _rectTransform->SetAnchoredPosition({_rectTransform->AnchoredPosition().x, 0});
}

void TutorialTextInfoView::SetInfo(const std::string& key) {
    _textInfoUI->SetText(_localization->Localize(key));
}

}
