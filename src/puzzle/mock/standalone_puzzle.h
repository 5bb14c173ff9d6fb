#pragma once

#include "puzzle/api/level_services.h"
#include "puzzle/api/session.h"
#include "runtime/container.h"

namespace Mahjong::Mock {

class MockSequence;

/// Binds the puzzle as the game does, with a mock in place of every service of the game's. It needs the platform.
struct MockMahjongGameInstaller {
    static void Install(Container& container);
};

/// Plays the main sequence round and round, with no game about it: leaving a level starts it again.
class StandalonePuzzle : public IInitializable {
public:
    void Initialize() override;
    /// Leaves what is running for this level. The sequence goes on once it is won.
    void PlayLevel(LevelResult level);

private:
    Task<> Run(std::optional<LevelResult> chosen, CancellationToken ct);
    LevelResult NextLevel() const;
    void EndSession();

    Inject<IMahjongProvider> _provider;
    Inject<IMahjongLevelProvider> _levelProvider;
    Inject<ILevelSequenceProvider> _sequenceProvider;
    Inject<MockSequence> _sequence;
    Ref<IMahjongSession> _session;
    CancellationSource _run;
};

}
