#pragma once

#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin {
class Camera;
}

namespace Pelagrin::Game::Features::InGameDebug {

class InGameDebugViewFactory;

/// Moves the main camera with the pointer, and zooms it with the wheel or two fingers.
class FreeCameraComponent final : public Component {
public:
    static constexpr float MinimumZoomValue = 0.2F;
    static constexpr float MaximumZoomValue = 250;
    /// Of the change in the fingers' distance, in pixels.
    static constexpr float PinchFactor = 0.05F;

    /// Adds to the camera's half height, within the limits.
    void SetCameraZoom(float value);

private:
    void WhenStarted() override;
    void Update() override;
    void Pinch(const std::vector<Vec2>& touches);

    Handle<Camera> _mainCamera;
    Vec2 _initialMousePosition{};
    Vec2 _targetMousePosition{};
    Vec3 _initialPoint{};
    Vec3 _targetPoint{};
    Vec3 _startCameraPosition{};
    std::vector<Vec2> _previousTouches;
};

class FreeCameraAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FreeCameraName = "[FreeCameraDebugger]";

    void Invoke(bool isEnabled) override {
        if (isEnabled)
            EnableFreeCamera();
        else
            DisableFreeCamera();
    }
    void EnableFreeCamera();
    void DisableFreeCamera();

private:
    Inject<InGameDebugViewFactory> _factory;
    Handle<Node> _freeCameraObject;
};

class FreeCameraTool final : public DebugToggleTool<FreeCameraAction> {};

}
