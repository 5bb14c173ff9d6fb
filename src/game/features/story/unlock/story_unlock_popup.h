#pragma once

#include "core/views/view.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::Story {

/// The one-time announcement of the story: a row of story cards deals in, and on the player's tap the cards fly into
/// the main screen's story button, which loses its lock.
class IStoryUnlockPopupView : public IView<> {
public:
    /// The player tapped once the cards had come in.
    Event<> OnCompleted;
};

}
