/*
 * Implements the design panel and the tutorial shown with it until it has been seen once. Enabling
 * the panel sets the story to its waiting state and makes a new close task; CloseDecorationPanel
 * waits for that task, sets the follow-up state and destroys the node. The tutorial waits on a
 * separate task, completed by the first pick or apply press, so it can end while the panel stays
 * open.
 */
#include "game/features/story/decorations/decorations.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/reward_badge.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "game/data/data_utility.h"
#include "game/features/story/decorations/panel_framing.h"
#include "game/features/story/story_view_factory.h"

namespace Pelagrin::Game::Features::Story {

using Core::SoundSystem::UISoundType;

DecorationTutorial::DecorationTutorial(Handle<Node> tutorialText, Handle<Node> background)
    : _tutorialText(std::move(tutorialText)), _background(std::move(background)) {
    PlayTutorial();
}

Task<> DecorationTutorial::PlayTutorial() {
    if (CheckTutorialWasShown())
        co_return;
    ShowTutorialView(true);
    co_await _closeTutorialTask;
}

void DecorationTutorial::Dispose() {
    ShowTutorialView(false);
    // Saved only when the tutorial is dismissed, so a panel that goes before the first pick or
    // press leaves it to be shown again.
    MarkTutorialShown();
    _closeTutorialTask.TrySet();
}

void DecorationTutorial::ShowTutorialView(bool visible) {
    for (const Handle<Node>& node : {_tutorialText, _background}) {
        if (node)
            node->SetActive(visible);
    }
}

void DecorationTutorial::MarkTutorialShown() {
    Data::DataUtility::Save(true, TutorialKey);
}

bool DecorationTutorial::CheckTutorialWasShown() {
    try {
        return Data::DataUtility::Get(TutorialKey, false);
    } catch (const std::exception&) {
        // Unreadable text counts as not shown: the tutorial once more does no harm.
        return false;
    }
}

std::array<Handle<Toggle>, 3> Decorations::Toggles() const {
    // Slots without a counterpart in _toggles stay empty handles, so callers have to test each
    // one; entries past the third are left out.
    std::array<Handle<Toggle>, 3> toggles;
    for (size_t index = 0; index < toggles.size() && index < _toggles.size(); ++index)
        toggles[index] = _toggles[index];
    return toggles;
}

std::array<Handle<Image>, 3> Decorations::Icons() const {
    std::array<Handle<Image>, 3> images;
    for (size_t index = 0; index < images.size() && index < icons.size(); ++index)
        images[index] = icons[index];
    return images;
}

Handle<Core::ViewSystem::IRewardBadge> Decorations::AdLoadingButtonVisual() const {
    return _adLoadingButtonVisual ? Handle<Core::ViewSystem::IRewardBadge>(_adLoadingButtonVisual.Get())
                                  : Handle<Core::ViewSystem::IRewardBadge>();
}

Handle<Node> Decorations::AdBadge() const {
    // The node is reached through the badge, so an empty handle has to be answered before it is
    // dereferenced.
    return _adLoadingButtonVisual ? Handle<Node>(&_adLoadingButtonVisual->GetNode()) : Handle<Node>();
}

// Feedback hangs on the click and not on the value change, which the controller also causes itself
// by calling SetOn.
void Decorations::WhenCreated() {
    for (const Handle<Toggle>& toggle : _toggles) {
        if (toggle)
            toggle->OnClick.Subscribe(this, [this] { Feedback(UISoundType::PopupSwoosh); });
    }
    if (applyButton)
        applyButton->OnClick.Subscribe(this, [this] { Feedback(UISoundType::TapAnyButton); });
}

void Decorations::Feedback(UISoundType sound) {
    _soundService->PlaySound(sound);
    _vibrate->VibrateLight();
}

void Decorations::WhenEnabled() {
    _storyHelperService->SetCurrentState(CurrentStoryState::WaitingDecorInput);
    // A new source for each enabling, so a completion from an earlier opening cannot close this
    // one at once.
    _taskSource = CompletionSource<>();
}

void Decorations::WhenStarted() {
    // Replaced before RunTutorial starts to wait; swapped later, the tutorial would be left
    // waiting on the old source.
    _anyButtonClickedTask = CompletionSource<>();
    RunTutorial();
}

Task<> Decorations::RunTutorial() {
    const Ref<DecorationTutorial> tutorial = Make<DecorationTutorial>(_tutorialText, _background);
    co_await _anyButtonClickedTask;
    tutorial->Dispose();
}

Task<> Decorations::CloseDecorationPanel() {
    // Waits on its own copy, so a source put into _taskSource meanwhile does not change which one
    // ends this wait.
    const CompletionSource<> closing = _taskSource;
    co_await closing;
    // A panel opened by a hold returns to the state read before it opened; one that was given no
    // state goes on to PlayingRepair.
    _storyHelperService->SetCurrentState(_stateOnClose.value_or(CurrentStoryState::PlayingRepair));
    GetNode().Destroy();
}

// Does not complete the close task itself: WhenDestroyed cancels a wait that is still pending.
void Decorations::DestroyPanel() {
    GetNode().Destroy();
}

void Decorations::Frame(Handle<Node> decoration) {
    // Framing is optional: on a panel without a PanelFraming component the call has no effect.
    if (const Handle<PanelFraming> framing = GetComponent<PanelFraming>())
        framing->Frame(std::move(decoration));
}

// After a normal close the source is already completed, and TryCancel changes nothing.
void Decorations::WhenDestroyed() {
    // A panel that goes before it was applied ends its wait as cancelled, so its selection does not hang on.
    _taskSource.TryCancel();
}

REGISTER_TYPE(Decorations);
REGISTER_STORY_VIEW(IDecorationPanel, [](IDecorationPanel&, const std::any&) {});

}
