#pragma once

#include "engine/render/camera.h"
#include "runtime/task.h"

namespace Vantrel::Parallax {

/// Moves the scene's backgrounds with the camera, in proportion to their depth.
class IParallaxManager : public virtual Pelagrin::Object {
public:
    /// Collects the targets anew: every node tagged "Background" whose parent is not.
    virtual void UpdateTargets() = 0;
    /// One step now, then one in each frame's post-late update, after the camera has moved, until the token or the
    /// manager's container ends.
    virtual Pelagrin::Task<> ParallaxLoop(Pelagrin::CancellationToken token) = 0;
    virtual Pelagrin::Handle<Pelagrin::Camera> GetCamera() const = 0;
    virtual std::vector<Pelagrin::Handle<Pelagrin::Node>> GetTargetTransforms() const { return {}; }
};

/// A layer at the camera's depth stays put; one at the depth of the camera's far clip moves fully with it.
class ParallaxManager final : public IParallaxManager {
public:
    static constexpr std::string_view PARALLAX_TAG = "Background";

    void UpdateTargets() override;
    Pelagrin::Task<> ParallaxLoop(Pelagrin::CancellationToken token) override;
    Pelagrin::Handle<Pelagrin::Camera> GetCamera() const override { return _activeCamera; }
    std::vector<Pelagrin::Handle<Pelagrin::Node>> GetTargetTransforms() const override { return _targets; }

    /// One step of the loop.
    void Step();

private:
    std::vector<Pelagrin::Handle<Pelagrin::Node>> _targets;
    Pelagrin::Handle<Pelagrin::Camera> _activeCamera;
    Pelagrin::Vec3 _lastCameraPosition{0};
    float _maxDepth = 0;
};

}
