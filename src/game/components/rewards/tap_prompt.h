#pragma once

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Utilities {
class PingPongScale;
}
namespace Pelagrin::Game::Features::InGameDebug {
class IAutoPlayer;
}

namespace Pelagrin::Game::Components {

/// A button over the whole screen, with a pulsing line of text, that is there only while a tap is awaited.
class TapPrompt final : public Component {
public:
    static constexpr const char* TAP_TO_CONTINUE_KEY = "ui/button/10";
    static constexpr const char* TapToOpenKey = "ui/button/11";

    Task<> AwaitInput(std::string buttonTextKey);

private:
    void WhenCreated() override;
    Task<> TurnOnButton();
    void TurnOffButton();
    Task<> AutoSkip(CompletionSource<> tap);

    Handle<Button> _commonButton;
    Handle<Text> _actionButtonText;
    Handle<Utilities::PingPongScale> _buttonPingPongScale;
    /// Bound with the game's local container; a prompt made while none stands (a restart under it) has none.
    InjectOptional<Features::InGameDebug::IAutoPlayer> _autoPlayer;

    FIELDS(_commonButton, _actionButtonText, _buttonPingPongScale);
};

}
