/*
 * Switches the project camera off while the story state is current and on for other states. State
 * changes trigger the switch, which waits for closed curtains so that the change is hidden.
 */
#include "game/services/camera_service.h"

#include "core/extensions/container_extensions.h"
#include "engine/render/camera.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

REGISTER_TYPE(CameraProvider);

void CameraService::Initialize() {
    _stateMachine->OnChangeState.Subscribe(this, &CameraService::OnStateMachineChangeState);
}

void CameraService::SetEnabled(bool enabled) {
    // Without a project camera the call does nothing.
    if (Handle<Camera> camera = ProjectCamera())
        camera->SetEnabled(enabled);
}

Task<> CameraService::OnStateMachineChangeState() {
    constexpr auto Closed = Components::CurtainsState::Closed;
    const CancellationToken token = _stateSwitch.Restart();
    if (_sceneTransition->CurtainState() != Closed)
        co_await SuppressCancellation(_sceneTransition->AwaitCurtainState(Closed, token));
    // The state is read after the wait, so the camera follows the state current by then.
    SetEnabled(!_stateMachine->IsCurrentStateStory());
}

void ProjectCameraInstaller::Install(Container& container) {
    // The factory keeps a reference to the container, which therefore has to outlive it.
    auto create = [&container] {
        return Template::Load("shell/project_camera").Instantiate<CameraProvider>(nullptr, container).Lock();
    };
    container.BindFactory<CameraProvider>(create).As<Core::Services::ICameraProvider>().Eager();
    InstallService<CameraService>(container);
}

REGISTER_INSTALLER(Foundation, ProjectCameraInstaller);

}
