/*
 * Answers a session's requests to the surrounding game at once, with no windows shown. Purchases
 * and health are granted, shop and coin displays do nothing, and the win screen continues straight
 * away. The mega booster mock is the one with state to set, and it registers itself with the
 * session.
 */
#pragma once

#include "core/logging/log.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/register.h"
#include "puzzle/api/requests.h"
#include "puzzle/api/tutorial.h"

/// The answers that a session gets when no game is there to give them.
namespace Mahjong::Mock {

// Accepts any cost without checking a balance; the log line is the only trace of the purchase.
class MockBuyRequest : public IMahjongBuyRequest {
public:
    Task<bool> TryBuy(int cost, std::string place) override {
        Log::Mahjong::Info("Buy | Cost: {0}, Place: {1}", cost, place);
        return FromResult(true);
    }
};

class MockOpenShopRequest : public IOpenShopRequest {
public:
    Task<> OpenShop(CancellationToken ct) override { return {}; }
};

// Show, Hide and Dispose can be called in any order, as there is no display behind them.
class MockShowCoinsRequest : public IMahjongShowCoinsRequest {
public:
    void Create(CancellationToken ct) override {}
    void Show() override {}
    void Hide() override {}
    void Dispose() override {}
};

class MockBuyHealthRequest : public IMahjongBuyHealthRequest {
public:
    Task<bool> Request(std::string place) override { return FromResult(true); }
};

// The store never opens and the callback is never called, so a caller must not rely on it to go
// on.
class MockBuyBoosterRequest : public IMahjongBuyBoosterRequest {
public:
    Task<> ShowStore(BoosterType boosterType, CancellationToken ct, Callback<> callback) override { return {}; }
    bool ShopIsOpen() const override { return false; }
};

// Health is available but not infinite, so code that tells the two apart takes the limited path.
class MockHealthAvailableRequest : public IHealthAvailableRequest {
public:
    bool HealthAvailable() const override { return true; }
    bool IsInfinity() const override { return false; }
};

class MockComebackOfferRequest : public IComebackOfferRequest {
public:
    void StartFlow(GameModeType gameModeType) override {}
    void Dispose() override {}
};

class MockMahjongMegaBoosterRequest : public APIOverride, public IMahjongMegaBoosterRequest {
public:
    /// The mega booster that is open and active.
    MegaBoosterType Currant = MegaBoosterType::None;

    // Registers under the interface type, so the session finds this object when it looks for that
    // request.
    void RegisterDependency(IMahjongRegister& dependency) override {
        dependency.Register<IMahjongMegaBoosterRequest>(this);
    }
    // The three queries compare with the same field: set Currant to one type and only that type is
    // open and can be activated.
    bool IsOpen(MegaBoosterType type) override { return type == Currant; }
    bool CanActivate(MegaBoosterType type) override { return type == Currant; }
    bool CachedCanActivate(MegaBoosterType type) override { return type == Currant; }
    // Streaks are not counted, so they have no influence on the answers above.
    void AddStreakCount(MegaBoosterType type, bool quite) override {}
    void ResetStreak(MegaBoosterType type, bool quite) override {}
};

/// The requests below are for a stand-alone puzzle that wants them: no session registers them of itself.
class MockCoinsIncomeRequest : public IMahjongCoinsIncomeRequest {
public:
    // Adds no coins, whatever count is passed in.
    int CoinsIncome(int coinCount, const std::string& place) override { return 0; }
};

class MockTutorialRequest : public IMahjongTutorialRequest {
public:
    // An empty list means that no level has a tutorial.
    std::vector<LevelTutorial> Request(int levelID) override { return {}; }
};

class MockWinScreenRequest : public IWinScreenRequest {
public:
    Task<MahjongExitType> Request(Ref<SessionResult> sessionResult, Ref<APICompositeHooks> hooks,
                                  CancellationToken ct) override {
        // Already finished when returned; the session result, the hooks and the token are not
        // used.
        return FromResult(MahjongExitType::Continue);
    }
};

}
