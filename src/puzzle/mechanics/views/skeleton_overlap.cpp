/*
 * Tints and sorts all skeletons under its node as one. `UpdateOverlap` and `UpdateColor` restart
 * the same cancellation source, so that a new colour change takes over from a running one instead
 * of both writing the colour.
 */
#include "puzzle/mechanics/views/skeleton_overlap.h"

#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"
#include "puzzle/mechanics/views/sprite_view.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(SkeletonOverlap);

void SkeletonOverlap::WhenCreated() {
    for (const Handle<SkeletonAnimation>& skeleton : GetComponentsInChildren<SkeletonAnimation>(Search::All))
        _renderers.emplace_back(skeleton);
}

std::vector<Handle<Renderer>>& SkeletonOverlap::Renderers() {
    // Destroyed renderers are dropped at each access, so callers can use the entries without
    // checking them.
    std::erase_if(_renderers, [](const Handle<Renderer>& renderer) { return !renderer; });
    return _renderers;
}

void SkeletonOverlap::UpdateOverlap(bool overlap, CancellationToken ct) {
    _overlap = overlap;
    const CancellationToken token = _cts.Restart(ct);
    // Uncovered, the amount is 0 and the target is plain white, which undoes the darkening.
    for (const Handle<Renderer>& renderer : Renderers())
        Tweens::Tint(renderer, Darkened(Color::White, overlap ? _overlapTint : 0), _animationTime).Wait(token);
}

Task<> SkeletonOverlap::UpdateColor(Color color, float animationTime, Curve curve, CancellationToken ct) {
    const CancellationToken token = _cts.Restart(ct);
    // Every renderer fades from the first one's colour. `front()` needs a list that is not empty,
    // hence the fallback.
    const Color start = Renderers().empty() ? Color::Clear : _renderers.front()->Color;
    co_await OverTime(this, animationTime, token, [=, this](float time) {
        for (const Handle<Renderer>& renderer : Renderers())
            renderer->Color = Lerp(start, color, curve.Evaluate(time));
    });
    // `OverTime` ends quietly when cancelled; this makes the caller's await throw instead of
    // passing for a finished fade.
    token.ThrowIfCancelled();
}

void SkeletonOverlap::UpdateLayer(int layer) {
    for (const Handle<Renderer>& renderer : Renderers())
        renderer->SortingOrder = layer;
}

}
