/*
 * Plays a curtain as one timeline that pauses while the screen is covered. `FadeIn` starts it,
 * `StartTransition` halts it and releases whoever awaits the cover, and `FadeOut` lets it run on.
 */
#include "engine/timeline/playable_director.h"
#include "game/components/curtains/curtain.h"

namespace Pelagrin::Game::Components {

/// A curtain played by a timeline, which calls `StartTransition` when the screen is covered and `Destroy` at its end.
class CurtainView final : public Component, public ICurtain {
public:
    Task<> FadeInCompletion() override { return _fadeInCompletionSource.GetTask(); }
    Task<> AwaitCompletion() override {
        // A director that is gone counts as finished. Otherwise the tolerance decides: 1.995 of 2
        // seconds leaves 0.005, which is enough.
        co_await WaitUntil([this] { return !_playable || _playable->Duration() - _playable->Time() < EndTolerance; });
    }
    void FadeIn() override {
        _playable->Play();
        _playable->Evaluate();
    }
    void FadeOut() override { _playable->Resume(); }

    void StartTransition() {
        _playable->Pause();
        _fadeInCompletionSource.TrySet();
    }
    void Destroy() { GetNode().Destroy(); }

private:
    static constexpr float EndTolerance = 0.01f;

    // A curtain destroyed before it covers the screen would otherwise leave its waiter hanging.
    void WhenDestroyed() override { _fadeInCompletionSource.TryCancel(); }

    Handle<PlayableDirector> _playable;
    CompletionSource<> _fadeInCompletionSource;

    FIELDS(_playable);
};

REGISTER_TYPE(CurtainView, OPERATION(StartTransition), OPERATION(Destroy));

}
