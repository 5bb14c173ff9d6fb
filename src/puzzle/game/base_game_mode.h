#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/game/game_mode.h"

namespace Mahjong::API {
class ChipsTypesCollection;
class ISessionResultCalculator;
class IMahjongSequenceManager;
class IMahjongSequence;
class ResponseProvider;
}
namespace Mahjong::Builder {
class IFieldFactory;
}
namespace Mahjong::Field {
class IFieldManager;
class IOpeningEffect;
}
namespace Mahjong::Mechanics {
class IMechanicsController;
}
namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Game {

class IChipCollector;
class IMahjongInput;
struct InputResult;

/// Plays a session: its stages one after another, each as a loop of turns, and then the questions of its end.
/// A mode is also the first hook of its own session.
class BaseGameMode : public APIHookBase, public IGameMode {
public:
    Event<Ref<IBooster>> OnBoosterStarted;
    /// With the tiles that it destroyed.
    Event<Ref<IBooster>, std::vector<ChipInfo>> OnBoosterEnded;
    /// With the tile's type.
    Event<std::string> OnChipCollected;

    int HookOrder() const override { return -1; }
    Task<Ref<SessionResult>> Play(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    Ref<SessionResult> Result() const override { return _sessionResult; }
    void Dispose() override;

protected:
    virtual bool WinCondition() const;
    virtual bool LooseCondition() const;
    virtual bool ExitCondition() const { return _exitRequested; }
    bool AnyCondition() const { return WinCondition() || LooseCondition() || ExitCondition(); }

    virtual void MakeGameUI() = 0;
    virtual Task<> HideGameUI(SessionResultType result, CancellationToken ct);
    virtual void MarkLevelStarted();
    virtual void MarkLevelComplete();
    virtual Task<> IntroduceStage(CancellationToken ct);
    virtual Task<SessionResultType> GameLoop(CancellationToken ct);
    virtual Task<> GameTurn(CancellationToken ct);
    /// Answers whether play goes on after a loss.
    virtual Task<bool> LastChance(CancellationToken ct);
    /// Lets the stage's last motions finish.
    virtual Task<> OnGameEnd(CancellationToken ct);
    /// Asks whether the player wants to leave. The loop notices the answer by itself.
    virtual Task<> ExitRequest();

    Task<> BoosterActivate(Ref<IBooster> booster, CancellationToken ct);
    /// Says why the level is lost, and records that in the result.
    Task<> AnnounceLoss(MahjongLoseReason reason);
    Task<bool> AskToContinue(CancellationToken ct);
    Task<> ConcludeLastChance(bool continued, CancellationToken ct);
    /// All but what lies among the tiles.
    Task<> HideScreen(CancellationToken ct);

    const MahjongLevel& Level() const { return *_sessionResult->Payload->MahjongLevel; }
    const Ref<APICompositeHooks>& Hooks() const { return _sessionResult->Payload->APIHook; }

    Inject<UI::IUIManager> _uiManager;
    Inject<Field::IFieldManager> _fieldManager;
    Inject<IChipCollector> _chipCollector;
    Inject<IBoosterManager> _boosterManager;
    Inject<ResponseProvider> _responseProvider;
    Ref<SessionResult> _sessionResult;
    Ref<StageResult> _stageResult;
    Ref<IMahjongSequence> _sequence;

private:
    Task<> PlayInternal(CancellationToken ct);
    Task<SessionResultType> PlayStages(CancellationToken ct);
    Task<> PlayStage(int index, CancellationToken ct);
    Task<> BuildField(CancellationToken ct);
    SessionResultType CheckConditions() const;
    Task<InputResult> GetInput(CancellationToken ct);
    void CollectChip(const Handle<IChip>& chip);
    void CountBooster(BoosterType type);
    void UpdateResult();

    Task<> EndWon(CancellationToken ct);
    Task<> EndLost(CancellationToken ct);
    Task<> EndLeft(CancellationToken ct);

    Inject<IMahjongInput> _mahjongInput;
    Inject<Builder::IFieldFactory> _fieldFactory;
    Inject<ChipsTypesCollection> _typeCollection;
    Inject<IMahjongSequenceManager> _sequenceManager;
    Inject<Mechanics::IMechanicsController> _mechanicsController;
    Inject<ISessionResultCalculator> _resultCalculator;
    Inject<Field::IOpeningEffect> _openingEffect;
    /// How the running stage ends; `None` while that is open.
    SessionResultType _status = SessionResultType::None;
    /// Fires when the last stage has ended, and there is nothing left to leave.
    CancellationSource _stagesOver;
    bool _exitRequested = false;
    bool _winRequested = false;
};

}
