#pragma once

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "runtime/inject.h"
#include "runtime/task.h"

#include <initializer_list>

namespace Pelagrin::Game::Features::Shop {

/// What the offers' own popups share: they open and close with their animator's clips, and their buttons answer
/// whether the player buys.
class OfferPopupView : public Component {
protected:
    /// A new answer for each showing.
    Task<bool> NextAnswer();
    /// The buttons that close answer no, the buy button yes.
    void WireAnswers(std::initializer_list<Handle<Button>> closeButtons, const Handle<Button>& buyButton);
    void Answer(bool buy);
    /// Plays the closing clip, then destroys the popup.
    Task<> Hide();

    CompletionSource<bool> _playerInput;

private:
    void WhenStarted() override;

    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

}
