/*
 * Loads the picture for the puzzle, keeps it covering the camera's view and shows it during a
 * session. At bootstrap the controller asks for the current background's index, has the service
 * load and instantiate it, and passes the node to the handler. The handler owns that node from
 * then on and destroys it when another one arrives. Session hooks only switch the handler's root
 * on and off, so the loaded picture is kept between sessions.
 */
#include "game/features/background_system/mahjong_background.h"

#include "core/extensions/container_extensions.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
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
        // A template that did not load gives null, which the controller takes as a reason to keep
        // the present picture.
        co_return background ? background.Instantiate(nullptr, *_container) : nullptr;
    }

private:
    Inject<Container> _container;
    Inject<IBackgroundSystemConfigService> _configService;
};

class MahjongBackgroundHandler final : public Component, public IMahjongBackgroundHandler {
public:
    void Accept(Handle<Node> background) override {
        // The previous picture is destroyed first, so that two do not lie under the root at once.
        TryClear();
        _instance = std::move(background);
        _instance->SetParent(_root);
        _instance->SetLocalPosition(Vec3(0));
    }

    void SetState(bool shown) override { _root->SetActive(shown); }

    /// The template's scale fills the camera at 9:16 and wider. A taller screen, or a larger board, lets the camera
    /// see past the picture's top; then the picture grows about its centre until it covers the view again.
    void LateUpdate() override {
        // Recorded once, before the first rescaling below. Read later, an enlarged scale would
        // become the minimum and the picture could not shrink back.
        if (!_fill)
            _fill = _root->LocalScale().x;
        const Handle<Camera> camera = Camera::Main();
        const Handle<SpriteRenderer> picture = _instance ? _instance->GetComponent<SpriteRenderer>() : nullptr;
        if (!_root->IsActive() || !camera || !picture)
            return;
        const float scale = _root->LocalScale().x;
        // Dividing by the current scale gives the half size at scale 1: a picture 10 wide at scale
        // 2 gives 2.5. The result therefore does not depend on earlier rescaling.
        const Vec2 half = picture->WorldBounds().Size() / (2 * scale);
        if (half.x <= 0 || half.y <= 0)
            return;
        const Vec2 centre(_root->Position());
        const Rect view = camera->View();
        // The farther edge of the view counts on each axis, because the camera need not be centred
        // on the picture.
        const Vec2 reach = glm::max(view.Max() - centre, centre - view.Min());
        // With a fill of 1, a half size of (5, 10) and a reach of (4, 12), the ratios are 0.8 and
        // 1.2, so the scale becomes 1.2. If the reach falls to (4, 9), the fill wins and the scale
        // returns to 1.
        const float cover = std::max({*_fill, reach.x / half.x, reach.y / half.y});
        // The tolerance keeps rounding differences from writing the scale on every frame.
        if (std::abs(cover - scale) > 1e-4f)
            _root->SetLocalScale(cover);
    }

    void TryClear() {
        if (_instance)
            _instance->Destroy();
        // Cleared so that a second call destroys nothing and `LateUpdate` finds no picture to
        // measure.
        _instance = nullptr;
    }

private:
    Handle<Node> _root;
    Handle<Node> _instance;
    /// The template's scale, which the picture never goes below.
    std::optional<float> _fill;

    FIELDS(_root);
};

/// Shows the puzzle's background for as long as a session runs.
class MahjongBackgroundController final : public API::APIHookBase,
                                          public IInitializable,
                                          public Core::FSM::IBootstrap,
                                          public IMahjongBackgroundLoader {
public:
    // The picture is loaded at bootstrap but must stay hidden until a session starts.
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
        // The index is read at the time of the call, so after a change of background this has to
        // run again for the puzzle to show it.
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
    // The parent is captured as a handle, but the container by reference, so the container has to
    // outlive the factory.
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
