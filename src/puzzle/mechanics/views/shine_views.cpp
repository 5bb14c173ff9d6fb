/*
 * Drives two kinds of shine from curves through `OverTime`, which stops once the component has
 * gone, so the steps may use `this`. One changes alpha and scale on the spot, the other moves its
 * image between two points.
 */
#include "puzzle/mechanics/views/shine_views.h"

#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(ChainShineView);
REGISTER_TYPE(GlideShineView);

Task<> ChainShineView::Play() {
    return OverTime(this, animationTime, {}, [this](float time) {
        spriteRenderer->SetAlpha(fadeCurve.Evaluate(time) * topFade);
        spriteRenderer->GetNode().SetLocalScale(scaleCurve.Evaluate(time) * topScale);
    });
}

void GlideShineView::WhenCreated() {
    image->SetEnabled(false);
    // `Play` multiplies this saved scale by the curve; multiplying the current scale would
    // compound from frame to frame.
    _startScale = image->GetNode().LocalScale();
}

Task<> GlideShineView::Play(CancellationToken ct) {
    if (std::exchange(_isPlaying, true))
        co_return;
    image->SetEnabled(true);
    const bool arrived = co_await OverTime(this, animationTime, ct, [this](float time) {
        Node& glint = image->GetNode();
        glint.SetPosition(Lerp(startPoint->Position(), endPoint->Position(), animationCurve.Evaluate(time)));
        glint.SetLocalScale(_startScale * scaleCurve.Evaluate(time));
    });
    if (!arrived)
        co_return;
    image->SetEnabled(false);
    _isPlaying = false;
}

}
