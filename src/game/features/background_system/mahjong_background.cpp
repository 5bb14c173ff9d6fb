#include "game/features/background_system/mahjong_background.h"

#include "core/extensions/container_extensions.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_service.h"
#include "game/installers/installer_registry.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

namespace API = ::Mahjong::API;

namespace {

class MahjongBackgroundService final : public API::IMahjongBackgroundService {
public:
    Task<Handle<Node>> LoadBackground(int index) override {
        const Template background = co_await _configService->LoadMahjongBackground(index);
        co_return background ? background.Instantiate(nullptr, *_container) : nullptr;
    }

private:
    Inject<Container> _container;
    Inject<IBackgroundSystemConfigService> _configService;
};

class MahjongBackgroundHandler final : public Component, public IMahjongBackgroundHandler {
public:
    void Accept(Handle<Node> background) override {
        TryClear();
        _instance = std::move(background);
        _instance->SetParent(_root);
        _instance->SetLocalPosition(Vec3(0));
    }

    void SetState(bool shown) override { _root->SetActive(shown); }

    void TryClear() {
        if (_instance)
            _instance->Destroy();
        _instance = nullptr;
    }

private:
    Handle<Node> _root;
    Handle<Node> _instance;

    FIELDS(_root);
};

/// Shows the puzzle's background for as long as a session runs.
class MahjongBackgroundController final : public API::APIHookBase,
                                          public IInitializable,
                                          public Core::FSM::IBootstrap,
                                          public IMahjongBackgroundLoader {
public:
    void Initialize() override { _handler->SetState(false); }
    int Order() const override { return 2; }
    Task<> InitializeAsync() override { return LoadAndUpdateBackground(); }

    /// The picture stays behind whatever the other hooks show at the end. Only the camera's zoom comes later.
    int HookOrder() const override { return INT32_MAX - 1; }

    Task<> OnSessionStarted(Ref<API::SessionPayload>, CancellationToken) override {
        _handler->SetState(true);
        return {};
    }

    Task<> PreSessionDispose(Ref<API::SessionResult>, CancellationToken) override {
        _handler->SetState(false);
        return {};
    }

    Task<> LoadAndUpdateBackground() override {
        if (Handle<Node> background = co_await _backgroundService->LoadBackground(_service->GetBackgroundIndex()))
            _handler->Accept(background);
    }

private:
    Inject<IMahjongBackgroundHandler> _handler;
    Inject<API::IMahjongBackgroundService> _backgroundService;
    Inject<IBackgroundSystemService> _service;
};

}

REGISTER_TYPE(MahjongBackgroundHandler);

void MahjongBackgroundInstaller::Install(Container& container, Node& contextNode) {
    InstallService<MahjongBackgroundService>(container);
    InstallService<MahjongBackgroundController>(container);
    auto create = [&container, parent = Handle(&contextNode)] {
        return Template::Load("backgrounds/puzzle_handler")
            .Instantiate<MahjongBackgroundHandler>(parent, container)
            .Lock();
    };
    container.BindFactory<MahjongBackgroundHandler>(create).As<IMahjongBackgroundHandler>().Eager();
}

// Its handler goes under the context after the puzzle's root.
REGISTER_INSTALLER(LocalFoundation, MahjongBackgroundInstaller, MahjongLocalInstaller);

}
