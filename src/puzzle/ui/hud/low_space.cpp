/*
 * Shows a prompt when the slots are nearly full, within a configured range of levels. Chip changes
 * set the wish in _isEndPromptShow, and ShowWhileUncovered weighs it against open popups on each
 * change and every frame, so the prompt withdraws for a popup and returns once it closes.
 */
#include "puzzle/ui/hud/low_space.h"

#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "engine/clips/animator.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "puzzle/api/level_services.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/streams.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(LowSpaceView);

void LowSpaceView::Initialize(const ILocalization& localization) {
    // Show and Hide use this animator, so Initialize has to run before either.
    _animator = GetComponent<Animator>();
    _text->SetText(localization.Localize("ui/mahjong/01"));
}

// The tile that completes a triplet asks for both in one frame; the later wish holds.
void LowSpaceView::Show() {
    _animator->ResetTrigger("Hide");
    _animator->SetTrigger("Show");
}

void LowSpaceView::Hide() {
    _animator->ResetTrigger("Show");
    _animator->SetTrigger("Hide");
}

LowSpaceController::LowSpaceController(Handle<ILowSpaceView> view) : _lowSpaceView(std::move(view)) {
    _chipCollector->OnChipsChanged.Subscribe(this, &LowSpaceController::OnSlotSizeChanged);
    _lowSpaceView->Initialize(*_localization);
    EveryFrame({this, [this] { ShowWhileUncovered(); }}, Phase::LateUpdate);
}

void LowSpaceController::OnSlotSizeChanged(int freeSlots) {
    const int level = _playerProgress->GetProgressObject(SequenceBranch::Main)->LevelID() + 1;
    // Both limits are inclusive: with 3 and 10, levels 3 to 10 get the prompt.
    if (level < _ftueConfigService->StartSlotHelperAfterLevel() ||
        level > _ftueConfigService->EndSlotHelperAfterLevel())
        return;
    _isEndPromptShow = freeSlots < 2;
    ShowWhileUncovered();
}

void LowSpaceController::ShowWhileUncovered() {
    const bool show = _isEndPromptShow && _uiManager->GetHandler(ViewRootType::Popups)->Views().empty();
    // The frame callback may outlive the view, hence the test. Comparing with _isShown sets a
    // trigger only when the answer changes, not on every frame.
    if (!_lowSpaceView || show == _isShown)
        return;
    _isShown = show;
    if (show)
        _lowSpaceView->Show();
    else
        _lowSpaceView->Hide();
}

}
