/*
 * Runs levels one after another in a coroutine that picks a level, loads it, plays a session and
 * disposes of it. The loop ends when a level fails to load or a session is canceled. PlayLevel
 * ends the current run and starts a new one with the given level.
 */
#include "puzzle/mock/standalone_puzzle.h"

#include "engine/scene/template.h"
#include "puzzle/api/hooks.h"
#include "puzzle/builder/level_check.h"
#include "puzzle/mock/mock_sequences.h"

namespace Mahjong::Mock {

void StandalonePuzzle::Initialize() {
    Template::Load("puzzle/standalone/backdrop").Instantiate();
    Run(std::nullopt, _run.Token());
}

void StandalonePuzzle::PlayLevel(LevelResult level) {
    StopTasks();
    const CancellationToken token = _run.Restart();
    EndSession();
    Run(std::move(level), token);
}

Task<> StandalonePuzzle::Run(std::optional<LevelResult> chosen, CancellationToken ct) {
    while (true) {
        const auto payload = Make<SessionPayload>();
        payload->LevelData = chosen ? *chosen : NextLevel();
        payload->GlobalIndex = payload->LevelIndex = _sequence->LevelID();
        payload->APIHook = New<APICompositeHooks>();
        payload->MahjongLevel = co_await Builder::LoadPlayableLevel(payload->LevelData);
        if (!payload->MahjongLevel)
            co_return;

        _session = _provider->Get();
        const Ref<SessionResult> result = co_await _session->MakeSession(payload, ct);
        EndSession();
        if (result->ResultType == SessionResultType::Canceled)
            co_return;
        // A lost level stays in chosen and is played again; a win hands over to NextLevel.
        if (result->ResultType == SessionResultType::Success)
            chosen.reset();
    }
}

LevelResult StandalonePuzzle::NextLevel() const {
    const Ref<ILevelSequence> levels = _sequenceProvider->Get();
    // Set before GetLevel, which reads it back through the sequence. With 10 levels, LevelID 12
    // wraps to level 2.
    _sequence->LevelMeta = levels->Get(_sequence->LevelID() % levels->Count());
    return _levelProvider->GetLevel();
}

void StandalonePuzzle::EndSession() {
    // Emptied before Dispose, so a second call finds no session.
    if (const Ref<IMahjongSession> session = std::exchange(_session, nullptr))
        session->Dispose();
}

}
