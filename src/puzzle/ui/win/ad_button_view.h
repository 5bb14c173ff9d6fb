/*
 * Declares a view that keeps two independent states: whether the offer is shown, and which of its
 * two icons is active. Its listener decides what a tap leads to.
 */
#pragma once

#include "engine/scene/component.h"
#include "puzzle/ui/fwd.h"

namespace Pelagrin {
class CanvasGroup;
}

namespace Mahjong::UI {

/// The win screen's offer of more coins for an advertisement. It starts hidden.
class AdButtonView final : public Component {
public:
    // Raised on each tap, after the sound and vibration; repeated taps are not filtered here.
    Event<> OnAdRequested;

    void ShowAdButton(int coinCount);
    void HideAdButton() { SetShown(false); }
    void ShowLoader() { SetLoading(true); }
    void ShowDefaultView() { SetLoading(false); }

private:
    void WhenCreated() override;
    void SetShown(bool shown);
    void SetLoading(bool loading);

    Inject<ISoundService> _soundService;
    Inject<IVibrate> _vibration;
    Handle<Button> _adButton;
    Handle<Node> _adsDefaultIcon;
    Handle<Node> _adsLoaderIcon;
    Handle<CanvasGroup> _group;
    Handle<Text> _text;

    FIELDS(_adButton, _adsDefaultIcon, _adsLoaderIcon, _group, _text);
};

}
