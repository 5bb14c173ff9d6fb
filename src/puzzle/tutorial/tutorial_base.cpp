#include "puzzle/tutorial/tutorial_base.h"

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/tutorial/tutorial_views.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/streams.h"

namespace Mahjong::Tutorial {

namespace {

/// The window that the lessons' boards are laid out for.
const Vec2 LaidOutFor{1080, 1920};

}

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
    // The lessons' boards leave a row free for the text where it stands on the phone that the board is laid out for.
    // A taller window shows more of the board's surroundings, so the text keeps to that row of the board, not to the
    // same share of the window, which falls on the tiles there.
    const auto onScreen = [camera = _root->Camera(), position] {
        const Rect laidOut = camera->PassFor(LaidOutFor).View;
        return camera->WorldToViewport(Vec3(0, laidOut.Y + position * laidOut.Height, 0)).y;
    };
    info->Setup(onScreen(), key);
    EveryFrame({info.Get(), [info, onScreen] { info->MoveTo(onScreen()); }}, Phase::LateUpdate);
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
