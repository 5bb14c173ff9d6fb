#pragma once

#include "puzzle/api/session.h"

namespace Mahjong::Game {

/// The rules by which one session is played.
class IGameMode : public virtual IDisposable {
public:
    /// Fills in the result and answers it, also when the token fires: its type is then `Canceled`.
    virtual Task<Ref<SessionResult>> Play(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
    /// The result as it stands; empty before `Play`.
    virtual Ref<SessionResult> Result() const = 0;
};

class IGameModeFactory : public virtual Object {
public:
    /// Throws for an unknown mode.
    virtual Ref<IGameMode> MakeGame(Ref<SessionPayload> payload) = 0;
};

class GameModeFactory : public IGameModeFactory {
public:
    Ref<IGameMode> MakeGame(Ref<SessionPayload> payload) override;
    /// For tools.
    Handle<IGameMode> LastMade() const { return _lastMade; }

private:
    Ref<IGameMode> Create(GameModeType type) const;

    Handle<IGameMode> _lastMade;
};

}
