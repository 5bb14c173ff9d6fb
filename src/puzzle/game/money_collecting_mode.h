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
    bool CanContinue(MahjongLoseReason reason) const override { return !Contains(_usedContinues, reason); }
    void Continued(MahjongLoseReason reason) override { _usedContinues.push_back(reason); }

private:
    void OnGroupComplete(const ChipTriplet& triplet);

    Ref<Effects::CollectCoin> _coins;
    std::vector<MahjongLoseReason> _usedContinues;
};

}
