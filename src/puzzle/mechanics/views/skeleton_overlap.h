#pragma once

#include "engine/render/renderer.h"
#include "engine/tween/curve.h"

namespace Mahjong::Mechanics {

/// Darkens and sorts the skeletons that are on and under its node when it is created.
class SkeletonOverlap : public Component {
public:
    bool Overlap() const { return _overlap; }

    void UpdateOverlap(bool overlap, CancellationToken ct = {});
    /// Alpha included. It ends as cancelled when the token fires or another animation replaces it.
    Task<> UpdateColor(Color color, float animationTime, Curve curve, CancellationToken ct = {});
    void UpdateLayer(int layer);

private:
    void WhenCreated() override;
    void WhenDestroyed() override { _cts.Cancel(); }
    std::vector<Handle<Renderer>>& Renderers();

    float _overlapTint = 0.4f;
    float _animationTime = 0.12f;
    FIELDS(_overlapTint, _animationTime);

    std::vector<Handle<Renderer>> _renderers;
    CancellationSource _cts;
    bool _overlap = false;
};

}
