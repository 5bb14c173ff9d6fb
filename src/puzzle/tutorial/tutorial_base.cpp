#include "puzzle/tutorial/tutorial_base.h"

#include "engine/render/camera.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/tutorial/tutorial_views.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/streams.h"

namespace Mahjong::Tutorial {

ViewScope TutorialBase::CreateHand(Vec2 position, float rotation) {
    const Handle<ITutorialHandView> hand = _uiManager->Create<ITutorialHandView>();
    const auto onScreen = [camera = _root->Camera(), position] { return camera->WorldToScreen(Vec3(position, 0)); };
    hand->Setup(onScreen(), rotation);
    EveryFrame({hand.Get(), [hand, onScreen] { hand->MoveTo(onScreen()); }}, Phase::LateUpdate);
    return ViewScope(hand);
}

ViewScope TutorialBase::CreateBackground() {
    return ViewScope(_uiManager->Create<IBackgroundView>());
}

ViewScope TutorialBase::CreateInfo(float position, const std::string& key) {
    const Handle<ITutorialTextInfo> info = _uiManager->Create<ITutorialTextInfo>();
    info->Setup(position, key);
    return ViewScope(info);
}

ChipsNoInteractableScope TutorialBase::ChipsNoInteractable(const ChipPredicate& predicate) {
    return ChipsNoInteractableScope(_fieldManager->Field(), predicate);
}

TutorialOverlayScope TutorialBase::CreateOverlay(const ChipPredicate& predicate) {
    return {_fieldManager, predicate};
}

UIInteractableScope TutorialBase::DisableUIInteractable() {
    return UIInteractableScope(_uiManager);
}

Task<> TutorialBase::ChipAdded(CancellationToken ct) {
    return WaitFor(_chipCollector->OnChipAdded, std::move(ct));
}

}
