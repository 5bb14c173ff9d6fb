/*
 * Captures pictures, rescales a node as the camera zooms, and moves a node by a fraction of a
 * target's movement. The last two compare the current value with a stored one, so a first reading
 * only sets the baseline. A service starts the parallax manager and refreshes its targets on each
 * scene load.
 */
#include "game/utilities/camera_helpers.h"

#include "engine/scene/scenes.h"
#include "game/installers/installer_registry.h"
#include "kits/parallax/parallax_manager.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(CameraScreenshot, OPERATION(MakeScreenshot));
REGISTER_TYPE(CopyCameraSize);

void CameraScreenshot::MakeScreenshot() {
    _camera->SetEnabled(true);
    _picture = _camera->Capture({RoundToInt(_height * _aspectRatio), RoundToInt(_height)});
    _camera->SetEnabled(false);
}

void CopyCameraSize::Update() {
    const Handle<Camera> camera = _parallax->GetCamera();
    // A new camera only has its size recorded, which also keeps the initial zero out of the
    // division. On the same camera, going from 5 to 10 doubles the node's scale.
    const bool isSame = std::exchange(_camera, camera) == camera;
    if (!camera || (isSame && Approximately(camera->OrthographicSize, _storedCameraSize)))
        return;
    if (isSame)
        GetNode().SetLocalScale(GetNode().LocalScale() * camera->OrthographicSize / _storedCameraSize);
    _storedCameraSize = camera->OrthographicSize;
}

void RuntimeParallaxLauncher::Initialize() {
    _parallaxManager->ParallaxLoop({});
    _parallaxManager->UpdateTargets();
    Scenes::OnLoaded().Subscribe(this, [this] { _parallaxManager->UpdateTargets(); });
}

}

namespace Pelagrin::Game::Features {

REGISTER_TYPE(ParallaxHorizontal);

void ParallaxHorizontal::WhenStarted() {
    if (!_followingTarget)
        _followingTarget = NodeOf(Camera::Main());
    // Without this start value the first update would count the target's whole position as
    // movement.
    if (_followingTarget)
        _targetPreviousPosition = _followingTarget->Position();
}

void ParallaxHorizontal::Update() {
    if (!_followingTarget)
        return;
    const Vec3 position = _followingTarget->Position();
    Vec3 movement = position - std::exchange(_targetPreviousPosition, position);
    if (_disableVerticalParallax)
        movement.y = 0;
    GetNode().SetPosition(GetNode().Position() + movement * _parallaxStrength);
}

REGISTER_SERVICE(LocalServices, Utilities::RuntimeParallaxLauncher);

}
