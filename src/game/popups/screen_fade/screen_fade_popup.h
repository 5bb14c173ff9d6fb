#pragma once

#include "core/views/view.h"
#include "engine/tween/ease.h"

namespace Pelagrin::Game::Popups {

class ScreenFadePopupInput final : public Object {
public:
    explicit ScreenFadePopupInput(float fadeInDuration = 0.2f, float fadeOutDuration = 0.2f, float fadeOutDelay = 0,
                                  bool raycastTarget = true, Ease fadeInEase = Ease::InOutSine)
        : FadeInDuration(fadeInDuration), FadeOutDuration(fadeOutDuration), FadeOutDelay(fadeOutDelay),
          RaycastTarget(raycastTarget), FadeInEase(fadeInEase) {}

    const float FadeInDuration;
    const float FadeOutDuration;
    const float FadeOutDelay;
    /// The fade takes every tap while it is shown.
    const bool RaycastTarget;
    const Ease FadeInEase;
};

/// Darkens the screen beneath the popups. Its show ends when the screen is dark, its hide when it has cleared.
class IScreenFadePopup : public IView<ScreenFadePopupInput> {};

}
