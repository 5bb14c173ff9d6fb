#pragma once

#include "kits/parallax/parallax_manager.h"

namespace Vantrel::Parallax {

/// Until the story's scenes come, no background moves and no camera is followed.
class PendingParallaxManager final : public IParallaxManager {
public:
    void UpdateTargets() override {}
    Task<> ParallaxLoop(CancellationToken) override { return {}; }
    Handle<Camera> GetCamera() const override { return nullptr; }
};

}
