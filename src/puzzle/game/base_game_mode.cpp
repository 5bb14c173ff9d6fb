#include "puzzle/game/base_game_mode.h"

#include "puzzle/api/level_services.h"
#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"
#include "puzzle/api/result_calculation.h"
#include "puzzle/builder/field_builder.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/field/opening_effect.h"
#include "puzzle/game/auto_win_handler.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/game/input.h"
#include "puzzle/mechanics/mechanic_action.h"
#include "puzzle/mechanics/mechanics_controller.h"
#include "puzzle/ui/popups/out_of_space.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle/utils/ui_scopes.h"

namespace Mahjong::Game {

namespace {

// Some views of blockers cost nearly a million instructions each.
constexpr std::chrono::milliseconds PreparingPerFrame{2};
// Counted, in a frame.
constexpr int ViewsPerFrame = 4;

}

Task<Ref<SessionResult>> BaseGameMode::Play(Ref<SessionResult> sessionResult, CancellationToken ct) {
    AutoWinHandler autoWin;
    autoWin.OnRequested.Subscribe(this, [this] { _winRequested = true; });

    _sessionResult = sessionResult;
    if (co_await SuppressCancellation(PlayInternal(ct)))
        sessionResult->ResultType = SessionResultType::Canceled;
    co_return sessionResult;
}

void BaseGameMode::Dispose() {
    _uiManager->Dispose();
    _fieldFactory->Dispose();
    _mechanicsController->Dispose();
}

Task<> BaseGameMode::PlayInternal(CancellationToken ct) {
    Hooks()->Add(this);
    // The panels wait out of sight from the session's first frame, rather than show for a frame where they will stand.
    _uiManager->SetState(false);
    // The session is made in one frame, its screen in the next, and its first stage's tiles are placed from the one
    // after: together they are more than a frame should bear.
    co_await NextFrame(ct);
    MakeGameUI();
    _uiManager->SetState(false);
    _uiManager->ShowAll(ct);
    _chipCollector->Initialize();
    _boosterManager->OnBoosterActivated.Subscribe(this, &BaseGameMode::CountBooster);
    _sequence = _sequenceManager->ActualSequence();
    MarkLevelStarted();

    _sessionResult->ResultType = co_await PlayStages(ct);
    _stagesOver.Cancel();
    if (_sessionResult->ResultType == SessionResultType::Success)
        co_await EndWon(ct);
    else if (_sessionResult->ResultType == SessionResultType::Failed)
        co_await EndLost(ct);
    else
        co_await EndLeft(ct);
    co_await Hooks()->PreSessionDispose(_sessionResult, ct);
}

Task<SessionResultType> BaseGameMode::PlayStages(CancellationToken ct) {
    // A session that has no stage to play is neither won nor lost.
    SessionResultType result = SessionResultType::Exit;
    co_await NextFrame(ct);
    for (int index = _sessionResult->Payload->StartStage; index < Count(Level().Stages); ++index) {
        co_await PlayStage(index, ct);
        result = _stageResult->ResultType;
        if (result != SessionResultType::Success)
            break;
    }
    co_return result;
}

Task<> BaseGameMode::PlayStage(int index, CancellationToken ct) {
    const Ref<StageResult> stage = _stageResult = Make<StageResult>();
    stage->StageID = _sessionResult->Payload->LevelID() + std::to_string(index + 1);
    stage->StageIndex = index;
    stage->Stage = Level().Stages[index];
    stage->GameModeType = Level().GameMode;

    if (_winRequested) {
        co_await Hooks()->OnStageStarted(stage, ct);
        co_await Hooks()->OnStageReady(stage, ct);
        stage->ResultType = SessionResultType::Success;
    } else {
        co_await BuildField(ct);
        co_await Hooks()->OnStageStarted(stage, ct);
        const Task<> introduction = IntroduceStage(ct);
        co_await WhenAll(introduction, Hooks()->OnStageBuilding(stage, ct));
        ct.ThrowIfCancelled();
        co_await Hooks()->OnStageReady(stage, ct);
        stage->ResultType = co_await GameLoop(ct);
        stage->RemainingTiles = _winRequested ? 0 : Count(_fieldManager->Field()->Chips());
    }
    co_await Hooks()->OnStageDone(stage, ct);
}

// A share of the tiles is placed in each frame, and they are dealt in the next, all out of the scene, as the first view
// of each of the stage's blockers is made unseen; the other views its blockers will take are made a few in each frame
// after. The tiles then come into the scene unseen and untouchable, the stage is set up on them in the frame after,
// and in the next they are let be seen as the opening takes them away, before any is drawn where it stands.
Task<> BaseGameMode::BuildField(CancellationToken ct) {
    Builder::FieldBuilder builder;
    builder.SetStage(_stageResult->Stage)
        .UseFactory(_fieldFactory)
        .SetTypes(_typeCollection)
        .OverrideTypes(_sessionResult->Payload->OverridableTypes);
    co_await builder.GenerateHiddenField(ct);
    co_await NextFrame(ct);
    builder.GenerateTypes();
    _mechanicsController->Prepare(*_stageResult->Stage);
    co_await NextFrame(ct);
    // The rest of the blockers' views, a few in each frame before the one that sets the stage up.
    FrameShare share(PreparingPerFrame, ViewsPerFrame);
    bool prepared = false;
    while (_mechanicsController->HasMoreToPrepare()) {
        if (share.IsOver()) {
            co_await NextFrame(ct);
            share.Renew();
        }
        _mechanicsController->PrepareAnother();
        prepared = true;
    }
    if (prepared)
        co_await NextFrame(ct);
    // Waking the tiles, setting their blockers up and the opening, which draws them all, are each as much as a frame
    // should bear on a large stage.
    const Ref<IField> field = builder.ShowField().Return();
    co_await NextFrame(ct);
    _fieldManager->SetField(field);
    _fieldManager->OverlapUpdate();
    _mechanicsController->Clear().Setup(field, _stageResult->Stage);
    co_await NextFrame(ct);
    builder.RevealField();
}

Task<> BaseGameMode::IntroduceStage(CancellationToken ct) {
    _fieldManager->SetFakeOverlap(false);
    _fieldManager->Input().KeepOpeningTap();
    co_await _openingEffect->Play(_fieldManager->Field(), ct);
    _fieldManager->SetFakeOverlap(true);
}

bool BaseGameMode::WinCondition() const {
    return _winRequested || _fieldManager->Field()->Chips().empty();
}

bool BaseGameMode::LooseCondition() const {
    return !_chipCollector->HasFree();
}

SessionResultType BaseGameMode::CheckConditions() const {
    if (ExitCondition())
        return SessionResultType::Exit;
    if (LooseCondition())
        return SessionResultType::Failed;
    return WinCondition() ? SessionResultType::Success : SessionResultType::None;
}

Task<SessionResultType> BaseGameMode::GameLoop(CancellationToken ct) {
    do {
        _status = CheckConditions();
        if (_status == SessionResultType::Failed && co_await LastChance(ct)) {
            ++_sessionResult->ReturnOnLoss;
            ++_stageResult->ReturnOnLoss;
            _status = SessionResultType::None;
        }
        // Also once the end is decided: a move that is ready, such as the last rockets, is still played.
        co_await GameTurn(ct);
    } while (_status == SessionResultType::None);

    co_await OnGameEnd(ct);
    co_return _status;
}

Task<InputResult> BaseGameMode::GetInput(CancellationToken ct) {
    const CancellationSource race(ct);
    const Task<InputResult> input = _mahjongInput->GetInput(race.Token());
    const auto isOver = [this] { return _status != SessionResultType::None || AnyCondition(); };
    const int winner = co_await WhenAny(input, WaitUntil(isOver, race.Token()));
    race.Cancel();
    co_return winner == 0 ? input.Result() : InputResult::Empty();
}

Task<> BaseGameMode::GameTurn(CancellationToken ct) {
    const InputResult input = co_await GetInput(ct);
    switch (input.Type) {
    case InputType::Chip:
        CollectChip(input.Chip);
        break;
    case InputType::ChipExternal:
        _fieldManager->OverlapUpdate();
        for (const Handle<IChip>& chip : input.Chips)
            OnChipCollected.Invoke(TypeOf(chip));
        break;
    case InputType::Booster:
        co_await BoosterActivate(input.Booster, ct);
        break;
    case InputType::Mechanic:
        co_await input.Mechanic->Execute(ct);
        break;
    case InputType::Action:
        co_await input.Action->Execute(ct);
        break;
    case InputType::None:
        break;
    }
}

void BaseGameMode::CollectChip(const Handle<IChip>& chip) {
    _chipCollector->AddChip(chip);
    _fieldManager->OverlapUpdate();
    OnChipCollected.Invoke(TypeOf(chip));
}

Task<> BaseGameMode::BoosterActivate(Ref<IBooster> booster, CancellationToken ct) {
    const NoBoosterUIScope noPanel(_uiManager, ct);
    OnBoosterStarted.Invoke(booster);
    Hooks()->OnBoosterStart(booster->BoosterType());

    std::vector<ChipInfo> destroyed;
    booster->OnBoosterDestroyChips.Subscribe(this, [&destroyed](const auto& chips) { destroyed = chips; });
    const Finally stopListening([this, booster] { booster->OnBoosterDestroyChips.Unsubscribe(this); });
    co_await _boosterManager->Activate(booster, ct);

    OnBoosterEnded.Invoke(booster, destroyed);
    Hooks()->OnBoosterDone(booster->BoosterType());
}

void BaseGameMode::CountBooster(BoosterType type) {
    _sessionResult->BoostersResult.InternalBoosterUse(type);
    _stageResult->BoostersResult.InternalBoosterUse(type);
}

Task<> BaseGameMode::OnGameEnd(CancellationToken ct) {
    co_await WaitWhile([this] { return _chipCollector->MoveStateCheck(); }, ct);
}

Task<bool> BaseGameMode::LastChance(CancellationToken ct) {
    co_await AnnounceLoss(MahjongLoseReason::OutOfSpace);
    const bool continued = co_await AskToContinue(ct);
    if (continued)
        co_await BoosterActivate(_boosterManager->GetBooster(BoosterType::Boomerang), ct);
    co_await ConcludeLastChance(continued, ct);
    co_return continued;
}

Task<> BaseGameMode::AnnounceLoss(MahjongLoseReason reason) {
    _sessionResult->LoseReason = reason;
    UpdateResult();
    const char* key = reason == MahjongLoseReason::TimeOut ? "ui/text/34" : "ui/text/24";
    return _uiManager->Create<UI::IOutOfSpaceView>()->Show(key, {});
}

Task<bool> BaseGameMode::AskToContinue(CancellationToken ct) {
    ct.ThrowIfCancelled();
    co_return co_await _responseProvider->Get<IMahjongContinueRequest>()->Request(_sessionResult, ct);
}

Task<> BaseGameMode::ConcludeLastChance(bool continued, CancellationToken ct) {
    co_await Hooks()->OnLastChance(continued, ct);
    _sessionResult->LoseReason = MahjongLoseReason::None;
}

Task<> BaseGameMode::ExitRequest() {
    if (_stagesOver.IsCancelled())
        co_return;
    UpdateResult();
    _exitRequested =
        co_await _responseProvider->Get<IMahjongExitRequest>()->Request(_sessionResult, _stagesOver.Token());
}

void BaseGameMode::UpdateResult() {
    _resultCalculator->CalculateResult(_sessionResult);
}

void BaseGameMode::MarkLevelStarted() {
    _sequence->MarkLevelStarted(_sequence->GetActualLevelInfo(), true);
}

void BaseGameMode::MarkLevelComplete() {
    _sequence->MarkLevelCompleted(true);
}

Task<> BaseGameMode::EndWon(CancellationToken ct) {
    HideGameUI(SessionResultType::Success, ct);
    UpdateResult();
    MarkLevelComplete();
    co_await Hooks()->OnSessionEnded(_sessionResult, ct);
    _sessionResult->ExitType =
        co_await _responseProvider->Get<IWinScreenRequest>()->Request(_sessionResult, Hooks(), ct);
}

Task<> BaseGameMode::EndLost(CancellationToken ct) {
    co_await Hooks()->OnSessionEnded(_sessionResult, ct);
    bool retry = co_await _responseProvider->Get<IMahjongRetryRequest>()->Request(_sessionResult, ct);
    HideGameUI(SessionResultType::Failed, ct);
    if (retry && !_responseProvider->Get<IHealthAvailableRequest>()->HealthAvailable()) {
        _sessionResult->WasOfferedHearts = true;
        retry = co_await _responseProvider->Get<IMahjongBuyHealthRequest>()->Request("retry_popup_after_level_lose");
    }
    _sessionResult->ExitType = retry ? MahjongExitType::Retry : MahjongExitType::Exit;
}

Task<> BaseGameMode::EndLeft(CancellationToken ct) {
    _sessionResult->ExitType = MahjongExitType::Exit;
    co_await Hooks()->OnSessionEnded(_sessionResult, ct);
    HideGameUI(SessionResultType::Exit, ct);
}

Task<> BaseGameMode::HideGameUI(SessionResultType result, CancellationToken ct) {
    return result == SessionResultType::Success ? _uiManager->HideAll(ct) : HideScreen(ct);
}

Task<> BaseGameMode::HideScreen(CancellationToken ct) {
    using enum UI::ViewRootType;

    std::vector<Task<>> moves;
    for (const UI::ViewRootType root : {WorldUI, GameRoot, SafeArea, Popups, Tutorials})
        moves.push_back(_uiManager->GetHandler(root)->Hide(UI::ShowTypes::Global, ct));
    return WhenAll(std::move(moves));
}

}
