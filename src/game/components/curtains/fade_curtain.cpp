/*
 * Covers the screen by fading a graphic's alpha from 0 to 1, and uncovers it by fading back to 0
 * and destroying the node. Each wait is on the tween that its own fade starts, so start the fade
 * first.
 */
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/components/curtains/curtain.h"

namespace Pelagrin::Game::Components {

class FadeCurtain final : public Component, public ICurtain {
public:
    Task<> FadeInCompletion() override { return _fadeInTween.Wait(); }
    Task<> AwaitCompletion() override { return _fadeOutTween.Wait(); }

    void FadeIn() override {
        _graphic->SetAlpha(0);
        _fadeInTween = Tweens::Fade(_graphic, 1, _fadeDuration);
    }
    void FadeOut() override {
        // When opening begins before closing has ended, two tweens would otherwise drive the same
        // alpha.
        _fadeInTween.Kill();
        _fadeOutTween = Tweens::Fade(_graphic, 0, _fadeDuration).OnComplete({this, [this] { GetNode().Destroy(); }});
    }

private:
    Handle<Graphic> _graphic;
    float _fadeDuration = 0.5f;
    Tween _fadeInTween;
    Tween _fadeOutTween;

    FIELDS(_graphic, _fadeDuration);
};

REGISTER_TYPE(FadeCurtain);

}
