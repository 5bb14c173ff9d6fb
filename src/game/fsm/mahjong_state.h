#pragma once

#include "game/fsm/state_machine.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/session.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::FSM {

/// `Disposing`: the state was left during play, and waits for the cancelled session to come back.
ENUM(MahjongPlayStates, Ready = 0, Playing = 1, Loading = 2, Disposing = 3);

/// Plays one level after another for as long as the player continues or retries, then leads to the main screen.
class MahjongState final : public IGameState<MahjongPayload>, public Core::FSM::IMahjongState {
public:
    Task<> Enter(MahjongPayload payload) override;
    /// Cancels a running session.
    Task<> Exit() override;

    /// The current level's number, counted through the main sequence and on through the endless one.
    int CalculateFixedLevel() const;

private:
    /// Answers whether the visit ended by itself, and not by cancellation.
    Task<bool> Play(MahjongPayload payload, CancellationToken token);
    Task<Ref<Mahjong::API::SessionPayload>> LoadSessionPayload(MahjongPayload payload);

    Inject<Mahjong::API::MahjongModel> _mahjongModel;
    Inject<IStateMachine> _stateMachine;
    Inject<Mahjong::API::IMahjongProvider> _mahjongProvider;
    Inject<Mahjong::API::IMahjongLevelProvider> _levelProvider;
    Inject<Mahjong::API::IMahjongSequenceManager> _mahjongSequenceManager;
    CancellationSource _cts;
    MahjongPlayStates _state = MahjongPlayStates::Ready;
    /// The frame in which the last session was torn down.
    int64_t _disposedInFrame = -1;
};

}
