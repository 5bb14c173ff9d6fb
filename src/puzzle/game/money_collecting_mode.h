#pragma once

#include "puzzle/game/timed_modes.h"

namespace Mahjong::Effects {
class CollectCoin;
}

namespace Mahjong::Game {

/// A bonus level against the clock, in which coin triplets pay. It cannot be lost and counts as no attempt.
class MoneyCollectingMode : public TimeLimitMode {
protected:
    void MakeGameUI() override;
    Task<> HideGameUI(SessionResultType result, CancellationToken ct) override { return HideScreen(std::move(ct)); }
    void MarkLevelStarted() override;
    void MarkLevelComplete() override;
    Task<SessionResultType> GameLoop(CancellationToken ct) override;
    bool CanContinue(MahjongLoseReason reason) const override;
    void Continued(MahjongLoseReason reason) override;

private:
    void OnGroupComplete(const ChipTriplet& triplet);

    Ref<Effects::CollectCoin> _coins;
    bool _returnThreeUsed = false;
    bool _addTimeUsed = false;
};

}
