#pragma once

#include "engine/render/renderer.h"
#include "engine/tween/curve.h"

namespace Mahjong::Mechanics {

/// Darkens and sorts one renderer together with the tile it rides on. Each animation replaces the one before it, and
/// ends normally when it is cancelled. Without a curve it starts and ends softly.
class ISpriteView : public virtual Object {
public:
    virtual Task<> UpdateOverlap(bool mode, CancellationToken ct = {}) = 0;
    /// Leaves the alpha alone.
    virtual Task<> UpdateColor(Color color, float animationTime, CancellationToken ct = {},
                               std::optional<Curve> curve = {}) = 0;
    virtual Task<> UpdateFade(float a, float animationTime, CancellationToken ct = {},
                              std::optional<Curve> curve = {}) = 0;
    virtual void SetLayer(int layer) = 0;
};

/// What the two adapters share. They differ only in how they fade.
class RendererView : public ISpriteView {
public:
    /// `tint` is how far towards black it goes while covered.
    RendererView(Handle<Renderer> renderer, float tint, float overlapTime);

    bool IsPlaying() const { return !_animation.IsDone(); }
    bool Overlap() const { return _overlap; }

    Task<> UpdateOverlap(bool mode, CancellationToken ct = {}) override;
    Task<> UpdateColor(Color color, float animationTime, CancellationToken ct = {},
                       std::optional<Curve> curve = {}) override;
    void SetLayer(int layer) override;

protected:
    /// `blend` gets the colour to change and the curve's value. Answers whether the animation ran to its end.
    Task<bool> Animate(float animationTime, CancellationToken ct, std::optional<Curve> curve,
                       std::function<void(Color&, float)> blend);

    Handle<Renderer> _renderer;

private:
    Color _startColor;
    float _tint;
    float _overlapTime;
    CancellationSource _cts;
    Task<> _animation;
    bool _overlap = false;
};

class SpriteView : public RendererView {
public:
    using RendererView::RendererView;

    /// Each frame starts from the alpha reached so far, so it outruns its curve. It ends exactly on `a`.
    Task<> UpdateFade(float a, float animationTime, CancellationToken ct = {},
                      std::optional<Curve> curve = {}) override;
};

class TextView : public RendererView {
public:
    using RendererView::RendererView;

    Task<> UpdateFade(float a, float animationTime, CancellationToken ct = {},
                      std::optional<Curve> curve = {}) override;
};

/// The colour moved towards black by `tint`, with its alpha.
inline Color Darkened(Color color, float tint) {
    return Lerp(color, Color::Black.WithAlpha(color.A), tint);
}

}
