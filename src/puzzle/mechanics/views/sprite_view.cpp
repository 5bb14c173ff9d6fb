/*
 * Animates one renderer's colour for covering, tinting and fading, and sets its sorting order.
 * UpdateOverlap goes through UpdateColor, and both colour changes and fades end up in Animate.
 * There the shared cancellation source is restarted, so a fade and a colour change never run side
 * by side.
 */
#include "puzzle/mechanics/views/sprite_view.h"

#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

// The start colour is read from the member because the parameter has already been moved from; this
// relies on _renderer being declared first.
RendererView::RendererView(Handle<Renderer> renderer, float tint, float overlapTime)
    : _renderer(std::move(renderer)), _startColor(_renderer->Color), _tint(tint), _overlapTime(overlapTime) {}

Task<> RendererView::UpdateOverlap(bool mode, CancellationToken ct) {
    // The target is taken from the colour at construction, so repeated covering never adds up:
    // with a tint of 0.4, a channel of 1 goes to 0.6, and back to 1 when uncovered.
    _overlap = mode;
    return UpdateColor(Darkened(_startColor, mode ? _tint : 0), _overlapTime, ct);
}

Task<> RendererView::UpdateColor(Color color, float animationTime, CancellationToken ct, std::optional<Curve> curve) {
    if (!_renderer)
        return {};
    return Animate(animationTime, ct, curve, [start = _renderer->Color, color](Color& shown, float share) {
        shown = Lerp(start, color.WithAlpha(shown.A), share);
    });
}

void RendererView::SetLayer(int layer) {
    if (_renderer)
        _renderer->SortingOrder = layer;
}

Task<bool> RendererView::Animate(float animationTime, CancellationToken ct, std::optional<Curve> curve,
                                 std::function<void(Color&, float)> blend) {
    const Task<bool> animation =
        OverTime(_renderer, animationTime, _cts.Restart(ct), [renderer = _renderer, curve, blend](float time) {
            // The clamp stops a curve that overshoots from pushing the blend past its target.
            blend(renderer->Color, Clamp01(curve ? curve->Evaluate(time) : glm::smoothstep(0.f, 1.f, time)));
        });
    _animation = animation;
    return animation;
}

Task<> SpriteView::UpdateFade(float a, float animationTime, CancellationToken ct, std::optional<Curve> curve) {
    // A cancelled fade skips the exact final alpha, so it can't overwrite its successor.
    if (co_await Animate(animationTime, ct, curve,
                         [a](Color& shown, float share) { shown.A = Lerp(shown.A, a, share); }))
        _renderer->SetAlpha(a);
}

Task<> TextView::UpdateFade(float a, float animationTime, CancellationToken ct, std::optional<Curve> curve) {
    if (!_renderer)
        return {};
    return Animate(animationTime, ct, curve, [start = _renderer->Color, a](Color& shown, float share) {
        shown = Lerp(start, shown.WithAlpha(a), share);
    });
}

}
