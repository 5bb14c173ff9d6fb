/*
 * Plays a timed level whose triplets add coins to the session result as they collapse. The
 * inherited loop does the playing, while this class builds a smaller HUD, turns a loss into a win
 * and limits the continues. CanContinue is asked before the offer is made, and Continued records
 * its use.
 */
#include "puzzle/game/money_collecting_mode.h"

#include "puzzle/api/level_services.h"
#include "puzzle/effects/coin_effects.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/ui/hud/coin_counter.h"
#include "puzzle/ui/timers/timer_view.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Game {

void MoneyCollectingMode::MakeGameUI() {
    MakeSettings();
    // The base MakeGameUI is not called, since it would also add the booster panel, the low space
    // warning and the stage marks.
    MakeTimer(_uiManager->Create<UI::ITimerView>());
    _coins = New<Effects::CollectCoin>(_uiManager->Create<UI::ICoinCounterView>());
    _chipCollector->OnTripletCollapse.Subscribe(this, &MoneyCollectingMode::OnGroupComplete);
}

void MoneyCollectingMode::MarkLevelStarted() {
    _sequence->MarkLevelStarted(_sequence->GetActualLevelInfo(), false);
}

void MoneyCollectingMode::MarkLevelComplete() {
    _sequence->MarkLevelCompleted(false);
}

Task<SessionResultType> MoneyCollectingMode::GameLoop(CancellationToken ct) {
    const Finally endShine([shine = New<Effects::CoinEffectScope>(_fieldManager->Field())] { shine->Dispose(); });
    const SessionResultType result = co_await TimeLimitMode::GameLoop(ct);
    // Just Failed becomes Success; an exit or a cancel passes through unchanged.
    co_return result == SessionResultType::Failed ? SessionResultType::Success : result;
}

bool MoneyCollectingMode::CanContinue(MahjongLoseReason reason) const {
    // The two flags are independent: a continue after TimeOut leaves the one for a full row still
    // to be had.
    return !(reason == MahjongLoseReason::TimeOut ? _addTimeUsed : _returnThreeUsed);
}

void MoneyCollectingMode::Continued(MahjongLoseReason reason) {
    (reason == MahjongLoseReason::TimeOut ? _addTimeUsed : _returnThreeUsed) = true;
}

void MoneyCollectingMode::OnGroupComplete(const ChipTriplet& triplet) {
    _sessionResult->AddEntity(MahjongConst::Rewards::MONEY_TEMP, _coins->AddCoins(triplet));
}

}
