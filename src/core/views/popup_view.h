#pragma once

#include "core/sound/sound_types.h"
#include "core/views/view_base.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}

namespace Pelagrin::Core::ViewSystem {

class IPopupAnimator;

enum class TapFeedback { SoundAndVibration, None };

/// What popups share: the opening sound, the clips of the `IPopupAnimator` on or under the view, and buttons that
/// answer only while the popup is open. Derive from it through `PopupView`.
class PopupViewBase : public ViewBase {
protected:
    /// Lets the button raise the event. Call it once, in `WhenCreated`.
    void Forward(Borrowed<Button> button, Event<>& event, TapFeedback feedback = TapFeedback::SoundAndVibration);
    void Forward(Borrowed<Button> button, Callback<> handler, TapFeedback feedback = TapFeedback::SoundAndVibration);
    /// The same for the close button and the backdrop, as far as the popup has them.
    void ForwardClose(Event<>& event, TapFeedback feedback = TapFeedback::SoundAndVibration);

    Task<> PlayShow(CancellationToken token) override;
    Task<> PlayHide(CancellationToken token) override;
    /// Unless the template says otherwise, the kit's "Close" and "Dimmer".
    Handle<Button> CloseButton() const;
    Handle<Button> BackgroundButton() const;

    Inject<SoundSystem::ISoundService> _soundService;
    Inject<Vibration::IVibrate> _vibration;

private:
    Subscription ForwardClick(Borrowed<Button> button, Callback<> handler, TapFeedback feedback);
    Handle<Button> FindButton(std::string_view name) const;
    void PassTapsThrough();

    std::optional<SoundSystem::UISoundType> _openSound;
    Handle<Button> _closeButton;
    Handle<Button> _closeBackgroundButton;
    bool _isOpen = false;
    /// The group whose taps the last hide let through, given back by the next show.
    Handle<CanvasGroup> _passedTapsThrough;

    FIELDS(_openSound, _closeButton, _closeBackgroundButton);
};

/// `class ConfirmView : public PopupView<IConfirmView>`, with `FIELDS_AFTER(PopupViewBase, ...)`.
template <class TInterface>
using PopupView = View<TInterface, PopupViewBase>;

}
