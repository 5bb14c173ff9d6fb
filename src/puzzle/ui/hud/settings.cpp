/*
 * Runs the settings column from tap to saved switch. An item reports its tap to the view, which
 * raises `OnClick` with the item's current state; the controller inverts that state, stores it,
 * and calls `ChangeState` so that the picture, feedback or fold follows. The view never flips a
 * switch by itself. Folding is a pair of cancellable tasks that share one cancellation source, and
 * the tap catcher behind the column is active only while it is unfolded.
 */
#include "puzzle/ui/hud/settings.h"

#include "core/services/settings_progress.h"
#include "core/sound/sound_service.h"
#include "core/ui/back_key.h"
#include "core/vibration/vibrate.h"
#include "engine/assets/assets.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "puzzle/api/level_services.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(SettingItemView);
REGISTER_TYPE(SettingsView);

namespace {

/// Folded buttons lie behind the gear, this far above the column's origin.
constexpr float FoldedHeight = 64;
// The vertical distance between two neighbours in the open column.
constexpr float ButtonPitch = 131;

}

void SettingItemView::SetOn(bool on) {
    _isOn = on;
    // The state is stored before this exit, so a static item still reports it through `Enabled`
    // although its picture stays the same.
    if (Static)
        return;
    _image->Sprite = on ? _spriteOn : _spriteOff;
    if (_offMark)
        _offMark->SetActive(!on);
}

void SettingItemView::WhenCreated() {
    _button->OnClick.Subscribe(this, [this] { OnButtonClicked.Invoke(this); });
}

void SettingsView::Initialize() {
    auto items = GetComponentsInChildren<SettingItemView>(Search::All);
    // Stable, so items with equal order keep the sequence in which the search found them.
    std::ranges::stable_sort(items, {}, [](const Handle<SettingItemView>& item) { return item->Order(); });
    for (const Handle<SettingItemView>& item : items) {
        _buttons.Set(item->SettingType(), item);
        // Marks the gear as the item that stays in place, which is how `MovingItems` knows to
        // leave it out of a fold.
        item->Static = item->SettingType() == SettingTypes::State;
        item->OnButtonClicked.Subscribe(this, &SettingsView::ButtonClick);
    }
    // True stands for an open column, which the controller inverts into a request to fold.
    _raycastButton->OnClick.Subscribe(this, [this] { OnClick.Invoke(SettingTypes::State, true); });
    if (const Handle<SettingItemView> gear = _buttons.GetOrDefault(SettingTypes::State)) {
        if (const auto back = gear->GetComponent<Pelagrin::Core::UiKit::BackKey>())
            back->OnBack.Subscribe(this, &SettingsView::Back);
    }
    _raycastButton->GetNode().SetActive(false);
    // Needs the map and the `Static` flags set above: it finds the items to hide through them.
    HideWithoutAnimation();
}

void SettingsView::SetInitialState(SettingTypes type, bool state) {
    if (const Handle<SettingItemView> item = _buttons.GetOrDefault(type))
        item->SetOn(state);
}

void SettingsView::ChangeState(SettingTypes type, bool state) {
    // A type without an item gets no reaction at all, neither sound nor vibration.
    if (!_buttons.Contains(type))
        return;
    _buttons.at(type)->SetOn(state);
    switch (type) {
    case SettingTypes::Sounds:
    case SettingTypes::Music:
        _vibrate->VibrateLight();
        // Only switching on adds a tap sound; switching off leaves it at the vibration.
        if (state)
            _soundService->PlaySound(UISoundType::TapAnyButton);
        break;
    case SettingTypes::Vibration:
        if (state)
            _vibrate->VibrateLight();
        break;
    case SettingTypes::State:
        if (state)
            ShowButtons(_moveCts.Restart(DestroyToken()));
        else
            HideButtons(_moveCts.Restart(DestroyToken()));
        OnFoldout.Invoke(state);
        _vibrate->VibrateLight();
        break;
    case SettingTypes::Exit:
        break;
    }
}

void SettingsView::ButtonClick(const Handle<SettingItemView>& item) {
    PlayTapFeedback();
    OnClick.Invoke(item->SettingType(), item->Enabled());
}

void SettingsView::Back() {
    // `ShowButtons` activates the catcher and `HideButtons` deactivates it as their first step, so
    // it tells whether the column is open. Otherwise the exit goes through `ButtonClick`, to give
    // the same feedback as a real tap.
    if (_raycastButton->GetNode().IsActiveSelf())
        OnClick.Invoke(SettingTypes::State, true);
    else if (const Handle<SettingItemView> exit = _buttons.GetOrDefault(SettingTypes::Exit))
        ButtonClick(exit);
}

void SettingsView::HideWithoutAnimation() {
    for (const Handle<SettingItemView>& item : MovingItems()) {
        item->SetVisibility(false);
        item->SetBlocksRaycast(false);
        item->Root().SetLocalPosition(Vec2(item->Root().LocalPosition().x, FoldedHeight));
    }
}

Task<> SettingsView::ShowButtons(CancellationToken ct) {
    _raycastButton->GetNode().SetActive(true);
    _settingsSkeletonGraphic->Play(_openAnimation);
    // With the default offset of 20 the first item stops at -84 and the second at -215.
    float height = -FoldedHeight - _offsetPixels;
    for (const Handle<SettingItemView>& item : MovingItems()) {
        item->SetVisibility(true);
        item->SetBlocksRaycast(true);
        Tweens::LocalMoveY(item->Root(), height, _showSettings.Time).SetEase(_showSettings.Curve).Wait(ct);
        height -= ButtonPitch;
        // The moves are not awaited, so they overlap, and this pause only staggers their starts.
        // The count includes the gear: with five buttons and a time of 0.5, items start 0.1 apart.
        co_await Delay(_showSettings.Time / static_cast<float>(_buttons.size()), ct);
    }
}

Task<> SettingsView::HideButtons(CancellationToken ct) {
    _raycastButton->GetNode().SetActive(false);
    _settingsSkeletonGraphic->Play(_closeAnimation);
    const std::vector<Handle<SettingItemView>> items = MovingItems();
    // Done for the whole column before the first item moves, so that none takes a tap while it
    // waits for its turn.
    for (const Handle<SettingItemView>& item : items)
        item->SetBlocksRaycast(false);
    for (const Handle<SettingItemView>& item : items) {
        // Each item stays visible until its own move is complete, and is hidden only then.
        Tweens::LocalMoveY(item->Root(), FoldedHeight, _hideSettings.Time)
            .SetEase(_hideSettings.Curve)
            .OnComplete({item.Get(), [item] { item->SetVisibility(false); }})
            .Wait(ct);
        co_await Delay(_showSettings.Time / static_cast<float>(items.size()), ct);
    }
}

std::vector<Handle<SettingItemView>> SettingsView::MovingItems() const {
    std::vector<Handle<SettingItemView>> items = _buttons.Values();
    // Erases from a local list, so `_buttons` keeps the gear.
    std::erase_if(items, [](const Handle<SettingItemView>& item) { return item->Static; });
    return items;
}

SettingsController::SettingsController(Handle<ISettingsView> view) : _view(std::move(view)) {
    _view->OnClick.Subscribe(this, &SettingsController::Clicked);
    // Has to come before the `SetInitialState` calls below, which skip any type that is not yet in
    // the view's map.
    _view->Initialize();
    if (_mahjongLevelSequence->GetProgressObject(SequenceBranch::Main)->LevelID() < 1) {
        _view->SetVisibility(false);
        _view->SetInteractable(false);
        // Whoever locks the screen for a moment makes all of it interactable afterwards.
        _view->SetBlocksRaycast(false);
    }
    // The gear gets no initial state: its item starts as off, which matches the folded column that
    // `Initialize` leaves behind.
    _view->SetInitialState(SettingTypes::Vibration, _vibrationProgress->VibrationState());
    _view->SetInitialState(SettingTypes::Sounds, _audioProgress->SoundState());
    _view->SetInitialState(SettingTypes::Music, _audioProgress->MusicState());
}

void SettingsController::Clicked(SettingTypes type, bool state) {
    // A tap on music that is playing arrives as true, so false is saved, shown and sent to the
    // mixer.
    const bool on = !state;
    switch (type) {
    case SettingTypes::State:
        _view->ChangeState(type, on);
        OnFoldout.Invoke(on);
        break;
    case SettingTypes::Vibration:
        _vibrationProgress->SetVibrationState(on);
        _view->ChangeState(type, on);
        _vibrate->SetEnabled(on);
        break;
    case SettingTypes::Sounds:
        _audioProgress->SetSoundState(on);
        _view->ChangeState(type, on);
        _soundService->SetAudioMixerStage(on);
        break;
    case SettingTypes::Music:
        _audioProgress->SetMusicState(on);
        _view->ChangeState(type, on);
        _soundService->SetMusicMixerStage(on);
        break;
    // Not a switch: nothing is saved and the item keeps its state, only the event goes out.
    case SettingTypes::Exit:
        OnExitClick.Invoke();
        break;
    }
}

}
