#include "puzzle/entry_point/mahjong_provider.h"

#include "puzzle/api/hooks.h"
#include "puzzle/api/register.h"
#include "puzzle/game/game_mode.h"

namespace Mahjong::EntryPoint {

Task<Ref<SessionResult>> MahjongSession::MakeSession(Ref<SessionPayload> payload, CancellationToken ct) {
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
    if (!_instance)
        _instance = _factory->CreateInstance();
}

Ref<IMahjongSession> MahjongProvider::Get() {
    _instance = _instance ? _factory->Reinitialize(*_instance) : _factory->CreateInstance();
    return New<MahjongSession>(*_instance);
}

void MahjongProvider::Dispose() {
    if (const auto instance = std::exchange(_instance, std::nullopt); instance && instance->Instance)
        instance->Instance->Destroy();
}

Ref<Container> MahjongProvider::SessionContainer() const {
    return _instance && _instance->Instance && _instance->Instance->IsActiveSelf() ? _instance->Container : nullptr;
}

}
