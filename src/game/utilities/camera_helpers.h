#pragma once

#include "engine/render/camera.h"
#include "runtime/container.h"

namespace Vantrel::Parallax {
class IParallaxManager;
}

namespace Pelagrin::Game::Utilities {

/// Takes one picture with a camera that is otherwise off.
class CameraScreenshot final : public Component {
public:
    void MakeScreenshot();
    const Sprite& Picture() const { return _picture; }

private:
    Handle<Camera> _camera;
    float _height = 512;
    float _aspectRatio = 1;
    Sprite _picture;

    FIELDS(_camera, _height, _aspectRatio);
};

/// Keeps its node the same size on the screen while the parallax camera zooms.
class CopyCameraSize final : public Component {
private:
    void Update() override;

    Inject<Vantrel::Parallax::IParallaxManager> _parallax;
    Handle<Camera> _camera;
    float _storedCameraSize = 0;
};

/// Runs the parallax, and has it collect the targets of each scene that is loaded.
class RuntimeParallaxLauncher final : public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override { EndSubscriptions(); }

private:
    Inject<Vantrel::Parallax::IParallaxManager> _parallaxManager;
};

}

namespace Pelagrin::Game::Features {

/// Moves its node by a share of its target's movement.
class ParallaxHorizontal final : public Component {
private:
    void WhenStarted() override;
    void Update() override;

    /// Unless it is set, the main camera.
    Handle<Node> _followingTarget;
    bool _disableVerticalParallax = false;
    float _parallaxStrength = 0.1f;
    Vec3 _targetPreviousPosition;

    FIELDS(_followingTarget, _disableVerticalParallax, _parallaxStrength);
};

}
