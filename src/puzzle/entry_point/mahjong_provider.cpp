#include "puzzle/entry_point/mahjong_provider.h"

#include "puzzle/api/hooks.h"
#include "puzzle/api/register.h"
#include "puzzle/game/game_mode.h"

namespace Mahjong::EntryPoint {

// A fault that stops the session is told to the hooks before it goes on, so that what its start cost is given back.
Task<Ref<SessionResult>> MahjongSession::MakeSession(Ref<SessionPayload> payload, CancellationToken ct) {
    std::exception_ptr failure;
    try {
        co_return co_await Play(payload, ct);
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    co_await payload->APIHook->OnSessionFailed(payload, ct);
    std::rethrow_exception(failure);
}

Task<Ref<SessionResult>> MahjongSession::Play(Ref<SessionPayload> payload, CancellationToken ct) {
    const Ref<Container> container = _instance.Container;
    const Ref<APICompositeHooks> hooks = _hooks = payload->APIHook;
    container->Initialize();
    hooks->AddRange(container->ResolveAll<IAPIHook>());
    hooks->RegisterDependency(*container->Resolve<IMahjongRegister>());
    co_await hooks->OnSessionInstalled(container, ct);

    const Ref<Game::IGameMode> game = _game = container->Resolve<Game::IGameModeFactory>()->MakeGame(payload);
    _instance.Enable();
    co_await hooks->OnSessionStarted(payload, ct);

    const auto result = Make<SessionResult>();
    result->Payload = payload;
    co_return co_await game->Play(result, ct);
}

void MahjongSession::Dispose() {
    if (const Ref<Game::IGameMode> game = std::exchange(_game, nullptr))
        RunGuarded([&game] { game->Dispose(); });
    _instance.Release();
    if (const Ref<APICompositeHooks> hooks = std::exchange(_hooks, nullptr))
        hooks->Clear();
}

void MahjongProvider::Initialize() {
    PrepareAhead();
}

// The puzzle's scene is made before the first level asks for it, and prepared in the next frame: either half is as
// much as a frame of the start should bear.
Task<> MahjongProvider::PrepareAhead() {
    co_await NextFrame();
    if (_instance || _scene)
        co_return;
    _scene = _factory->CreateScene();
    co_await NextFrame();
    if (!_instance && _scene)
        _instance = _factory->Prepare(*_scene);
}

Ref<IMahjongSession> MahjongProvider::Get() {
    if (_instance)
        _instance = _factory->Reinitialize(*_instance);
    else
        _instance = _scene ? _factory->Prepare(*_scene) : _factory->CreateInstance();
    return New<MahjongSession>(*_instance);
}

void MahjongProvider::Dispose() {
    if (const auto instance = std::exchange(_instance, std::nullopt); instance && instance->Instance)
        instance->Instance->Destroy();
    else if (_scene)
        _scene->Destroy();
}

Ref<Container> MahjongProvider::SessionContainer() const {
    return _instance && _instance->Instance && _instance->Instance->IsActiveSelf() ? _instance->Container : nullptr;
}

}
