/*
 * Drags and zooms the main camera while a debug switch is on. The action creates one node that
 * survives scene loads and hands it to the view factory, so it also goes when the factory is
 * disposed. The component on that node polls pointer, wheel and touches each frame, and both kinds
 * of zoom end in one clamped setter.
 */
#include "game/features/in_game_debug/free_camera.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(FreeCameraTool);
REGISTER_TYPE(FreeCameraComponent);

void FreeCameraAction::EnableFreeCamera() {
    if (_freeCameraObject)
        return;
    _freeCameraObject = _factory->Own(Node::Create(FreeCameraName));
    _freeCameraObject->SurviveSceneLoads();
    _freeCameraObject->AddComponent<FreeCameraComponent>();
}

void FreeCameraAction::DisableFreeCamera() {
    // The camera stays where it was moved.
    if (_freeCameraObject)
        _freeCameraObject->Destroy();
    _freeCameraObject = nullptr;
}

void FreeCameraComponent::WhenStarted() {
    _mainCamera = Camera::Main();
    // Stays on afterwards.
    Input::SetMultiTouchEnabled(true);
}

void FreeCameraComponent::Update() {
    if (_mainCamera) {
        Node& camera = _mainCamera->GetNode();
        if (Input::WasPointerPressed()) {
            _initialMousePosition = Input::PointerPosition();
            _initialPoint = _mainCamera->ScreenToWorld(_initialMousePosition);
            _startCameraPosition = camera.Position();
        } else if (Input::IsPointerDown()) {
            // The point grabbed at the press follows the pointer.
            _targetMousePosition = Input::PointerPosition();
            _targetPoint = _mainCamera->ScreenToWorld(_targetMousePosition);
            // Both points are world points, and moving the camera brings the grabbed one back
            // under the pointer, so the step is added to the current position. Grabbed at x = 5
            // with the pointer now over 3, the camera moves by 2.
            const Vec3 move = _initialPoint - _targetPoint;
            camera.SetPosition(camera.Position() + Vec3(move.x, move.y, 0));
        }
    }
    if (const float scroll = Input::WheelScroll().y; scroll != 0)
        SetCameraZoom(scroll);
    Pinch(Input::TouchPositions());
}

void FreeCameraComponent::Pinch(const std::vector<Vec2>& touches) {
    if (touches.size() == 2 && _previousTouches.size() == 2) {
        // Fingers going from 200 to 180 pixels apart add 20 * 0.05 = 1.
        const float previous = glm::length(_previousTouches[0] - _previousTouches[1]);
        const float current = glm::length(touches[0] - touches[1]);
        // Fingers that come closer show more of the world.
        if (previous != current)
            SetCameraZoom((previous - current) * PinchFactor);
    }
    // Stored for any finger count, so a second finger landing only sets the baseline.
    _previousTouches = touches;
}

void FreeCameraComponent::SetCameraZoom(float value) {
    if (!_mainCamera)
        return;
    _mainCamera->OrthographicSize =
        std::clamp(_mainCamera->OrthographicSize + value, MinimumZoomValue, MaximumZoomValue);
}

}
