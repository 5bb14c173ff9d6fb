/*
 * Shows the panel that explains a booster and waits for the player to close it. The controller
 * looks up the level's entry, creates the view and hands it localized texts; the view fills
 * itself, plays a sound and finishes on the first click. Its opening animation runs alongside,
 * started when the view is created.
 */
#include "puzzle/tutorial/booster_info_panel.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/popup_animator.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "puzzle/configs/tutorial_configs.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

REGISTER_TYPE(InfoPanelView);

Task<> InfoPanelView::Setup(Content content) {
    _title->SetText(content.Title);
    _boosterNameText->SetText(content.BoosterName);
    _description->SetText(content.Description);
    _buttonTitle->SetText(content.ButtonTitle);
    _mainImage->Sprite = content.Main;
    _glowImage->Sprite = content.Glow;
    _soundService->PlaySound(UI::UISoundType::PopupSwoosh);
    // Whichever click comes first ends the wait; the background takes none until Appear() has
    // enabled it.
    co_await WhenAny(WaitFor(_actionButton->OnClick), WaitFor(_backgroundButton->OnClick));
    PlayTapFeedback();
}

Task<> InfoPanelView::Appear() {
    // The panel opens in mid-play, where a tap that was meant for a tile would close it unread.
    _backgroundButton->Interactable = false;
    if (_popupAnimator)
        co_await _popupAnimator->Show();
    // Tested after the animation, since the action button may have ended Setup() meanwhile.
    if (_backgroundButton)
        _backgroundButton->Interactable = true;
}

Task<> BoosterInfoTutorialController::ShowTutorial(int levelNumber) {
    const auto* info = _configProvider->Get()->BoosterTutorial->GetTutorial(levelNumber);
    // A level without an entry shows nothing, so callers need not check first.
    if (!info)
        co_return;
    const Handle<IInfoPanelView> panel = _uiManager->Create<IInfoPanelView>();
    // Lives to the end of the coroutine, and so through the whole wait in Setup().
    const ViewScope shown(panel);
    co_await panel->Setup({.Title = _localization->Localize(info->Header),
                           .BoosterName = _localization->Localize(info->Title),
                           .Description = _localization->Localize(info->Description),
                           .ButtonTitle = _localization->Localize(info->ButtonTitle),
                           .Main = info->Main,
                           .Glow = info->Glow});
}

}
