#pragma once

#include "puzzle/api/session.h"
#include "puzzle/entry_point/mahjong_factory.h"

namespace Mahjong::Game {
class IGameMode;
}

namespace Mahjong::EntryPoint {

/// One attempt at one level. It belongs to the provider's scope, so it outlives the container that it ends.
class MahjongSession : public IMahjongSession {
public:
    explicit MahjongSession(MahjongInstance instance) : _instance(std::move(instance)) {}

    Task<Ref<SessionResult>> MakeSession(Ref<SessionPayload> payload, CancellationToken ct) override;
    void Dispose() override;

private:
    Task<Ref<SessionResult>> Play(Ref<SessionPayload> payload, CancellationToken ct);

    MahjongInstance _instance;
    Ref<Game::IGameMode> _game;
    Ref<APICompositeHooks> _hooks;
};

class MahjongProvider : public IMahjongProvider, public IInitializable, public virtual IDisposable {
public:
    /// The scene object goes under `root`, if there is one.
    explicit MahjongProvider(Handle<Node> root) : _factory(New<MahjongFactory>(std::move(root))) {}

    void Initialize() override;
    Ref<IMahjongSession> Get() override;
    void Dispose() override;

    /// For tools: the container of the session that is being played, if any.
    Ref<Container> SessionContainer() const;

private:
    Task<> PrepareAhead();

    Ref<MahjongFactory> _factory;
    /// Made ahead, before it is prepared.
    Handle<Node> _scene;
    std::optional<MahjongInstance> _instance;
};

}
