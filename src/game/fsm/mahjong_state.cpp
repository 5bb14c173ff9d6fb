/*
 * Plays puzzle levels one after another until the player leaves or the state is exited. The field
 * _state guards the run: Enter moves it from Ready to Loading, Play to Playing, Exit to Disposing,
 * and Enter sets it back to Ready once Play has unwound. Exit does no teardown itself: it cancels
 * the token, and Play disposes the session as it leaves the round.
 */
#include "game/fsm/mahjong_state.h"

#include "core/logging/log.h"
#include "puzzle/api/hooks.h"
#include "puzzle/builder/level_check.h"

namespace Pelagrin::Game::FSM {

using namespace Mahjong::API;

Task<> MahjongState::Enter(MahjongPayload payload) {
    // A run cancelled by Exit may still be unwinding, and a new entry waits for it; one that meets
    // a run still loading or playing is dropped.
    while (_state == MahjongPlayStates::Disposing)
        co_await NextFrame();
    if (_state != MahjongPlayStates::Ready)
        co_return;

    _state = MahjongPlayStates::Loading;
    _cts = {};
    bool returnsToGame = false;
    try {
        returnsToGame = co_await Play(payload, _cts.Token());
    } catch (const OperationCancelled&) {
        // Whoever cancelled has chosen the next state.
    } catch (const std::exception& failure) {
        Log::Mahjong::Error("The level could not be played: {0}", failure);
        returnsToGame = !_cts.IsCancelled();
    }

    // Ready is set before GoGame, so that the Exit which follows finds no run to cancel.
    _state = MahjongPlayStates::Ready;
    if (returnsToGame)
        GoGame(_stateMachine, {.PreviewState = StateName::MahjongState});
}

Task<> MahjongState::Exit() {
    if (_state == MahjongPlayStates::Playing) {
        _state = MahjongPlayStates::Disposing;
        _cts.Cancel();
    }
    return {};
}

// Numbering goes on from the main sequence into the Infinity one: with 50 main levels, main level
// 49 gives 49, and a finished main with Infinity at 3 gives 53.
int MahjongState::CalculateFixedLevel() const {
    Ref<IMahjongSequence> main = _mahjongSequenceManager->GetProgressObject(SequenceBranch::Main);
    if (main->LevelID() < main->LevelsCount())
        return main->LevelID();
    return main->LevelsCount() + _mahjongSequenceManager->GetProgressObject(SequenceBranch::Infinity)->LevelID();
}

Task<bool> MahjongState::Play(MahjongPayload payload, CancellationToken token) {
    _state = MahjongPlayStates::Playing;
    std::vector<Ref<SessionResult>> results;
    while (true) {
        // The level before is torn down, its document read and the next one set up each in a frame of its own: a
        // large level's three together are more than a frame should bear.
        if (_disposedInFrame == FrameTime::FrameCount())
            co_await NextFrame(token);
        Ref<SessionPayload> sessionPayload = co_await LoadSessionPayload(payload);
        token.ThrowIfCancelled();
        if (!sessionPayload->MahjongLevel)
            co_return true;
        co_await NextFrame(token);

        Ref<IMahjongSession> session = _mahjongProvider->Get();
        // Runs at the end of each round, also on an exception or a cancellation, and records the
        // frame that the check above compares.
        Finally dispose([this, session] {
            session->Dispose();
            _disposedInFrame = FrameTime::FrameCount();
        });
        Ref<SessionResult> result = co_await session->MakeSession(sessionPayload, token);
        if (result->ResultType == SessionResultType::Canceled || token.IsCancelled())
            co_return false;

        // SessionPayload is shared, so this reaches the next round: after a won trial the level
        // comes from the provider, while a lost trial is played again on a retry.
        if (result->ResultType == SessionResultType::Success)
            payload.SessionPayload->LevelData.IsTrial = false;
        results.push_back(result);
        _mahjongModel->SessionResults = results;
        if (result->ExitType != MahjongExitType::Continue && result->ExitType != MahjongExitType::Retry)
            co_return true;
    }
}

Task<Ref<SessionPayload>> MahjongState::LoadSessionPayload(MahjongPayload payload) {
    auto session = Make<SessionPayload>();
    session->LevelIndex = _mahjongSequenceManager->ActualSequence()->LevelID();
    const LevelResult& handedIn = payload.SessionPayload->LevelData;
    session->LevelData = handedIn.IsTrial ? handedIn : _levelProvider->GetLevel();
    session->MahjongLevel = co_await Mahjong::Builder::LoadPlayableLevel(session->LevelData);
    session->GlobalIndex = CalculateFixedLevel();
    session->APIHook = New<APICompositeHooks>();
    session->OverridableTypes = payload.SessionPayload->OverridableTypes;
    co_return session;
}

}
