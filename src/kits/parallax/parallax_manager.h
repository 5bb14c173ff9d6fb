#pragma once

#include "engine/render/camera.h"
#include "runtime/task.h"

namespace Vantrel::Parallax {

/// Moves the story's background layers as the camera moves.
class IParallaxManager : public virtual Object {
public:
    virtual void UpdateTargets() = 0;
    /// Started without being awaited.
    virtual Task<> ParallaxLoop(CancellationToken token) = 0;
    /// The camera that is followed.
    virtual Handle<Camera> GetCamera() const = 0;
};

}
