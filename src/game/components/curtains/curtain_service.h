/*
 * Both directions share one routine, which makes the curtain, waits for cover, sets the camera and
 * returns the scope still closed.
 */
#pragma once

#include "core/services/camera_service.h"
#include "game/components/curtains/curtain.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Components {

class CurtainService final : public ICurtainService {
public:
    Task<Ref<CurtainScope>> EnterFadeIn() override { return CloseAndSwitchCamera(false); }
    Task<Ref<CurtainScope>> ExitFadeIn() override { return CloseAndSwitchCamera(true); }

private:
    Task<Ref<CurtainScope>> CloseAndSwitchCamera(bool enabled) {
        Ref<CurtainScope> curtain = _curtainFactory->MakeCurtain(Core::Data::CurtainType::PlaneAndClouds);
        /* Without this wait the camera's switch would be seen. If the wait fails, the camera stays
           as it was. */
        co_await curtain->FadeIn();
        _cameraService->SetEnabled(enabled);
        co_return curtain;
    }

    Inject<ICurtainFactory> _curtainFactory;
    Inject<Core::Services::ICameraService> _cameraService;
};

}
