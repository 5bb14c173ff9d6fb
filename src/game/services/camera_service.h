#pragma once

#include "core/fsm/states.h"
#include "core/services/camera_service.h"
#include "engine/scene/component.h"
#include "game/components/curtains/scene_transition.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Holds the project camera across scene loads.
class CameraProvider final : public Component, public Core::Services::ICameraProvider {
public:
    Handle<Camera> ProjectCamera() const override { return _camera; }

private:
    void WhenCreated() override { GetNode().SurviveSceneLoads(); }

    Handle<Camera> _camera;

    FIELDS(_camera);
};

/// The story brings its own camera, so the project's is off there. The switch happens behind the curtain.
class CameraService final : public Core::Services::ICameraService, public IInitializable {
public:
    void Initialize() override;
    Handle<Camera> ProjectCamera() const override { return _provider->ProjectCamera(); }
    void SetEnabled(bool enabled) override;

private:
    Task<> OnStateMachineChangeState();

    Inject<Core::Services::ICameraProvider> _provider;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Components::ISceneTransition> _sceneTransition;
    CancellationSource _stateSwitch;
};

struct ProjectCameraInstaller {
    static void Install(Container& container);
};

}
