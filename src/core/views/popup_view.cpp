/*
 * Ties a popup's open state to its buttons, sounds, clips and blocking of taps. PlayShow opens it,
 * and the click handlers check that state before they give feedback and act. PlayHide closes it,
 * waits for the clip and then lets taps through to what lies beneath, which the next PlayShow
 * undoes.
 */
#include "core/views/popup_view.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"

namespace Pelagrin::Core::ViewSystem {

void PopupViewBase::Forward(Borrowed<Button> button, Event<>& event, TapFeedback feedback) {
    // The event is captured by reference, so it must live for as long as the button can be
    // clicked, as a member of the view does.
    ForwardClick(button, {this, [&event] { event.Invoke(); }}, feedback).HeardOnlyWhile([this, &event] {
        return _isOpen && event.IsHeard();
    });
}

void PopupViewBase::Forward(Borrowed<Button> button, Callback<> handler, TapFeedback feedback) {
    ForwardClick(button, handler, feedback).HeardOnlyWhile([this, handler] { return _isOpen && bool(handler); });
}

Subscription PopupViewBase::ForwardClick(Borrowed<Button> button, Callback<> handler, TapFeedback feedback) {
    return button->OnClick.Subscribe(this, [this, handler, feedback] {
        // Checked at the click itself: the flag drops before the hide clip starts, so a tap during
        // the clip gives neither sound nor action.
        if (!_isOpen)
            return;
        if (feedback == TapFeedback::SoundAndVibration) {
            _soundService->PlaySound(SoundSystem::UISoundType::TapAnyButton);
            _vibration->VibrateLight();
        }
        handler();
    });
}

void PopupViewBase::ForwardClose(Event<>& event, TapFeedback feedback) {
    for (const Handle<Button>& button : {CloseButton(), BackgroundButton()}) {
        if (button)
            Forward(button, event, feedback);
    }
}

Task<> PopupViewBase::PlayShow(CancellationToken token) {
    _isOpen = true;
    // The exchange also forgets the group, so one hide is undone only once.
    if (const Handle<CanvasGroup> group = std::exchange(_passedTapsThrough, nullptr))
        group->BlocksTaps = true;
    if (_openSound)
        _soundService->PlaySound(*_openSound);
    Handle<IPopupAnimator> animator = GetComponentInChildren<IPopupAnimator>(Search::All);
    // Without an animator the popup counts as shown at once.
    return animator ? animator->Show(std::move(token)) : Task<>();
}

Task<> PopupViewBase::PlayHide(CancellationToken token) {
    _isOpen = false;
    if (Handle<IPopupAnimator> animator = GetComponentInChildren<IPopupAnimator>(Search::All))
        co_await animator->Hide(std::move(token));
    // The popup may have been shown again while the clip ran; it must then go on blocking taps.
    if (!_isOpen)
        PassTapsThrough();
}

// A closed popup may stay on the screen while its controller finishes (the compensation waits for a reward panel that
// it covers): faded out, its dimmer and panel would still take every tap and leave what lies under it unanswerable.
void PopupViewBase::PassTapsThrough() {
    Handle<CanvasGroup> group = GetComponent<CanvasGroup>();
    if (!group)
        group = GetNode().AddComponent<CanvasGroup>();
    // A group that already let taps through is not recorded, so the next show will not make it
    // block them.
    if (!group->BlocksTaps)
        return;
    group->BlocksTaps = false;
    _passedTapsThrough = group;
}

Handle<Button> PopupViewBase::CloseButton() const {
    return _closeButton ? _closeButton : FindButton("Close");
}

Handle<Button> PopupViewBase::BackgroundButton() const {
    return _closeBackgroundButton ? _closeBackgroundButton : FindButton("Dimmer");
}

// Gives null both when no node has the name and when that node has no Button.
Handle<Button> PopupViewBase::FindButton(std::string_view name) const {
    Handle<Node> node = GetNode().Find(name);
    return node ? node->GetComponent<Button>() : nullptr;
}

}
