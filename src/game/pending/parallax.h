#pragma once

#include "engine/render/camera.h"

namespace Vantrel::Parallax {

class IParallaxManager : public virtual Object {
public:
    virtual void UpdateTargets() = 0;
    virtual Task<> ParallaxLoop(CancellationToken token) = 0;
    virtual Handle<Camera> GetCamera() const = 0;
};

/// Until the story's scenes come, no background moves and no camera is followed.
class ParallaxManager final : public IParallaxManager {
public:
    void UpdateTargets() override {}
    Task<> ParallaxLoop(CancellationToken) override { return {}; }
    Handle<Camera> GetCamera() const override { return nullptr; }
};

}
