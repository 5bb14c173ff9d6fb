/*
 * Shows the popup for one element and waits for the player to dismiss it. The controller takes the
 * element's content from the provider, may swap the description, and awaits the view, which fills
 * itself, appears and then listens for a tap. The controller's scope disposes the view however the
 * showing ends.
 */
#include "puzzle/tutorial/new_element_popup.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/popup_animator.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(UnlockedNewElementView);

Task<> UnlockedNewElementView::Setup(NewElementConfig config, TutorialTypes type) {
    Fill(config, type);
    _soundService->PlaySound(UI::UISoundType::PopupSwoosh);
    // It takes taps from the frame in which its button first stands at full size, though the button's spring and the
    // rest of the appearance may still be playing out.
    const Handle<Button> claim = _claimButton;
    // Whichever comes first ends the wait. A destroyed button also satisfies the condition, so the
    // wait cannot hang on a view that has gone.
    co_await WhenAny(
        _animatorWithIdle->Show(),
        WaitUntil([claim] { return !claim || claim->GetNode().LocalScale().x >= 1; }, {}, Phase::EndOfFrame));
    if (IsDestroyed())
        co_return;
    // Clicks are awaited only from here, so one made while the button was still growing does not
    // close the popup.
    co_await WhenAny(WaitFor(_claimButton->OnClick), WaitFor(_backgroundButton->OnClick));
    PlayTapFeedback();
}

void UnlockedNewElementView::Fill(const NewElementConfig& config, TutorialTypes type) {
    _title->SetText(_localization->Localize("ui/newelement/01"));
    _claimButtonText->SetText(_localization->Localize("ui/button/13"));
    _elementName->SetText(_localization->Localize(config.NameKey));
    _description->SetText(_localization->Localize(config.DescriptionKey));
    _icon->Sprite = config.Icon;
    _chine->Sprite = config.Shine;
    _hedgehogChine->Sprite = config.HedgehogChine;
    _clockShine->SetActive(type == TutorialTypes::Timer);
    // The longest of the names.
    if (type == TutorialTypes::SurpriseBox)
        _elementName->FontSize = _elementName->MinFontSize.value_or(_elementName->FontSize);
}

Task<> UnlockNewElementController::SetupOpenedElement(TutorialTypes type, CancellationToken ct) {
    return Show(type, "ui/newelement/10", std::move(ct));
}

Task<> UnlockNewElementController::SetupTutorialElement(TutorialTypes type, CancellationToken ct) {
    return Show(type, std::nullopt, std::move(ct));
}

Task<> UnlockNewElementController::Show(TutorialTypes type, std::optional<std::string> descriptionKey,
                                        CancellationToken ct) {
    // Held from before the lookup, so the view is disposed also when the provider throws or the
    // token is cancelled.
    const ViewScope popup(_view);
    NewElementConfig config = _provider->GetElementConfig(type);
    // This changes the local copy; without a key the element's own description stays.
    config.DescriptionKey = descriptionKey.value_or(config.DescriptionKey);
    _soundService->PlaySound(UI::UISoundType::PopupSwoosh);
    co_await SuppressCancellation(WithCancellation(_view->Setup(config, type), ct));
}

Task<> NewElementAnnouncer::SetupOpenedElement(TutorialTypes type, CancellationToken ct) {
    return _uiManager->CreateWithController<UnlockNewElementController, IUnlockNewElementView>()->SetupOpenedElement(
        type, std::move(ct));
}

}
