/*
 * Shows a line of text, holds it and fades it out. Each call to Show takes a new number and starts
 * a task with it; a task goes on fading only while its number is the latest, so an older one
 * cannot hide newer text.
 */
#include "game/features/in_game_debug/debug_notice.h"

#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DebugNotice);

void DebugNotice::WhenCreated() {
    if (_group)
        _group->GetNode().SetActive(false);
}

void DebugNotice::Show(std::string text) {
    if (!_text || !_group)
        return;
    _text->SetText(std::move(text));
    _group->Alpha = 1;
    _group->GetNode().SetActive(true);
    FadeAfterAWhile(++_showing);
}

std::string DebugNotice::ShownText() const {
    // Empty once the notice is hidden, even though the text object still holds the last line.
    return _text && _group && _group->GetNode().IsActive() ? _text->GetText() : std::string();
}

// Real time: the story page's speed group may run the game at five times its pace.
Task<> DebugNotice::FadeAfterAWhile(int showing) {
    constexpr float FadeSeconds = 0.3F;
    const CancellationToken token = DestroyToken();
    co_await Delay(ShownSeconds, token, TimeKind::Real);
    // With frames of 0.15 seconds the alpha is set to 1, then 0.5, and then the loop ends.
    for (float left = FadeSeconds; left > 0 && showing == _showing; left -= FrameTime::Delta(TimeKind::Real)) {
        _group->Alpha = left / FadeSeconds;
        co_await DelayFrames(1, token);
    }
    if (showing == _showing)
        _group->GetNode().SetActive(false);
}

}
