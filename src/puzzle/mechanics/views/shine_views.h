#pragma once

#include "engine/render/sprite_renderer.h"
#include "engine/tween/curve.h"

namespace Mahjong::Mechanics {

/// A flash that swells and fades where it stands.
class ChainShineView : public Component {
public:
    void SetLayer(int layer) { spriteRenderer->SortingOrder = layer; }
    Task<> Play();

private:
    float animationTime = 0.3f;
    Curve fadeCurve;
    float topFade = 1;
    Curve scaleCurve;
    float topScale = 1;
    Handle<SpriteRenderer> spriteRenderer;
    FIELDS(animationTime, fadeCurve, topFade, scaleCurve, topScale, spriteRenderer);
};

/// A glint that glides from one point to another.
class GlideShineView : public Component {
public:
    void SetLayer(int layer) { image->SortingOrder = layer; }
    /// Ends at once while a glide is running.
    Task<> Play(CancellationToken ct = {});

private:
    void WhenCreated() override;

    Curve scaleCurve;
    Curve animationCurve;
    float animationTime = 0.5f;
    Handle<Node> startPoint;
    Handle<Node> endPoint;
    Handle<SpriteRenderer> image;
    FIELDS(scaleCurve, animationCurve, animationTime, startPoint, endPoint, image);

    Vec3 _startScale{1};
    bool _isPlaying = false;
};

}
