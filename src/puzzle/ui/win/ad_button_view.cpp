/*
 * Drives the win screen's advertisement button: it shows the coin offer, swaps the two icons, and
 * turns a tap into feedback followed by `OnAdRequested`. It loads no advertisement itself.
 */
#include "puzzle/ui/win/ad_button_view.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(AdButtonView);

void AdButtonView::ShowAdButton(int coinCount) {
    _text->SetText(Format("+{0}", coinCount));
    SetShown(true);
}

void AdButtonView::WhenCreated() {
    HideAdButton();
    _adButton->OnClick.Subscribe(this, [this] {
        _soundService->PlaySound(UISoundType::TapAnyButton);
        _vibration->VibrateLight();
        OnAdRequested.Invoke();
    });
}

void AdButtonView::SetShown(bool shown) {
    // The three change together, because alpha alone would leave an invisible button that still
    // takes taps.
    _group->Alpha = shown ? 1 : 0;
    _group->Interactable = shown;
    _group->BlocksTaps = shown;
}

void AdButtonView::SetLoading(bool loading) {
    _adsLoaderIcon->SetActive(loading);
    _adsDefaultIcon->SetActive(!loading);
}

}
