/*
 * Grows a booster's picture while the background fades to its target, then hands the icon to the
 * booster's button and flies it there as the panel fades out. The flight starts from the picture
 * and scale that the first step leaves, and it destroys the icon, so the pair runs once per view.
 */
#include "puzzle/tutorial/open_booster_panel.h"

#include "engine/assets/assets.h"
#include "engine/clips/animation.h"
#include "engine/tween/motion_json.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(OpenBoosterPanelView);

namespace {

constexpr float GrowTime = 0.5f;
constexpr float LandingScale = 0.3f;
/// Just above the puzzle's popups.
constexpr int FlightOrder = -9;

}

Task<> OpenBoosterPanelView::PlayOpenAnimation(Sprite picture, CancellationToken ct) {
    Node& icon = _icon->GetNode();
    _icon->Sprite = std::move(picture);
    // Zero before the node is shown, so it does not flash at its old size.
    icon.SetLocalScale(0);
    icon.SetActive(true);
    return WhenAll(Tweens::Fade(_background, _targetFade, _fadeTime).SetEase(_fadeCurve).Wait(ct, OnCancel::Throw),
                   Tweens::Scale(icon, 1, GrowTime).SetEase(Ease::InQuart).Wait(ct, OnCancel::Throw));
}

Task<> OpenBoosterPanelView::ShowUnlockEffect(BoosterType booster, CancellationToken ct) {
    if (_animation)
        _animation->SetEnabled(false);
    const Handle<UI::IBoosterPanelView> panel = _uiManager->Get<UI::IBoosterPanelView>();
    const Handle<UI::IBoosterButton> button = panel ? panel->FindButton(booster) : nullptr;
    return button ? ExecuteTransition(&_icon->GetNode(), button, std::move(ct)) : Task<>();
}

Task<> OpenBoosterPanelView::ExecuteTransition(Handle<Node> icon, Handle<UI::IBoosterButton> button,
                                               CancellationToken ct) {
    // Removes the icon also when the delay is cancelled. The handle is tested because the button
    // may have taken its new child with it.
    const Finally removeIcon([icon] {
        if (icon)
            icon->Destroy();
    });
    // Taken out of the panel first, so the panel's fade does not reach the icon. Keeping the world
    // transform leaves it in place on screen, and local zero now means the button's root.
    icon->SetParent(button->Root(), Keep::World);
    icon->SetAsFirstSibling();
    FadeOutUnder(*icon);

    const Configs::TutorialBoosterAnimationConfig& flight = *_animationConfig;
    Tweens::Rotate(icon, flight.RotationValue, flight.RotationTime).SetEase(flight.RotationCurve).Wait(ct);
    Tweens::Scale(icon, LandingScale, flight.ScaleTime).SetEase(flight.ScaleCurve).Wait(ct);
    Tweens::LocalMove(icon, Vec3(0), flight.MoveTime).SetEase(flight.MoveCurve).Wait(ct);

    // The three tweens above run together, so the slowest sets the length: times of 0.4, 0.6 and
    // 0.5 give 0.6.
    const float flightTime = std::max({flight.RotationTime, flight.MoveTime, flight.ScaleTime});
    button->UnlockBooster(flightTime, ct);
    co_await Delay(flightTime, ct);
}

void OpenBoosterPanelView::FadeOutUnder(Node& icon) {
    const Handle<Canvas> ownLayer = icon.AddComponent<Canvas>();
    ownLayer->OverrideSorting = true;
    ownLayer->SortingOrder = FlightOrder;
    Tweens::Fade(Group(), 0, _animationConfig->AlphaTime)
        .SetEase(_animationConfig->AlphaCurve)
        .OnComplete({ownLayer.Get(), [ownLayer] { ownLayer->RemoveFromNode(); }});
}

}
