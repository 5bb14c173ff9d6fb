/*
 * Declares the questions that the puzzle puts to the game around it. An answerer is registered
 * under the exact interface type, and the puzzle finds it through `ResponseProvider`, which gives
 * null when there is none. Questions that may have to wait return a `Task`, while the others
 * answer at once.
 */
#pragma once

#include "core/resource_system/resource_type.h"
#include "puzzle/api/session.h"

namespace Mahjong::API {

using Core::ResourceSystem::MegaBoosterType;

/// A question of the puzzle's, answered by whoever was registered last; see `IMahjongRegister`.
class IMahjongRequest : public virtual Object {};

/// True forgives the loss.
class IMahjongContinueRequest : public virtual IMahjongRequest {
public:
    // The result tells the answerer why the chance is offered, in `LoseReason`, and how many were
    // taken, in `ReturnOnLoss`.
    virtual Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
};

class IMahjongRetryRequest : public virtual IMahjongRequest {
public:
    virtual Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
};

class IMahjongExitRequest : public virtual IMahjongRequest {
public:
    virtual Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
};

class IWinScreenRequest : public virtual IMahjongRequest {
public:
    // Answers with a `MahjongExitType`, since a bool could not tell leaving, continuing and
    // retrying apart.
    virtual Task<MahjongExitType> Request(Ref<SessionResult> sessionResult, Ref<APICompositeHooks> hooks,
                                          CancellationToken ct) = 0;
};

class IOpenShopRequest : public virtual IMahjongRequest {
public:
    /// Ends when the shop closes.
    virtual Task<> OpenShop(CancellationToken ct) = 0;
};

class IMahjongBuyRequest : public virtual IMahjongRequest {
public:
    // Takes no cancellation token, so a caller cannot call the purchase off through this
    // interface.
    virtual Task<bool> TryBuy(int cost, std::string place) = 0;
};

class IMahjongBuyBoosterRequest : public virtual IMahjongRequest {
public:
    virtual Task<> ShowStore(BoosterType boosterType, CancellationToken ct, Callback<> callback) = 0;
    virtual bool ShopIsOpen() const = 0;
};

class IMahjongBuyHealthRequest : public virtual IMahjongRequest {
public:
    virtual Task<bool> Request(std::string place) = 0;
};

class IHealthAvailableRequest : public virtual IMahjongRequest {
public:
    virtual bool HealthAvailable() const = 0;
    virtual bool IsInfinity() const = 0;
};

// Derives from `IDisposable` alone, so it does not pass where an `IMahjongRequest` is expected.
class IComebackOfferRequest : public virtual IDisposable {
public:
    Event<> OnPurchaseProcessStarted;
    Event<> OnPurchaseProcessEnded;

    // Returns nothing to await: the two events report the purchase, so subscribe before calling.
    virtual void StartFlow(GameModeType gameModeType) = 0;
};

class IMahjongCoinsIncomeRequest : public virtual IMahjongRequest {
public:
    /// Answers the count credited.
    virtual int CoinsIncome(int coinCount, const std::string& place) = 0;
};

/// The game's coin counter, shown over the puzzle.
class IMahjongShowCoinsRequest : public virtual IMahjongRequest, public virtual IDisposable {
public:
    Event<> OnClose;
    Event<> OnShow;
    Event<> OnHide;

    virtual void Create(CancellationToken ct) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IMahjongMegaBoosterRequest : public virtual IMahjongRequest {
public:
    virtual bool IsOpen(MegaBoosterType type) = 0;
    virtual bool CanActivate(MegaBoosterType type) = 0;
    virtual bool CachedCanActivate(MegaBoosterType type) = 0;
    virtual void AddStreakCount(MegaBoosterType type, bool quite) = 0;
    virtual void ResetStreak(MegaBoosterType type, bool quite) = 0;
};

// `SessionPayload` counts its indexes from 0, so shift by one before comparing: number 1 goes with
// index 0.
class IMahjongLevelNumberRequest : public virtual IMahjongRequest {
public:
    /// Counted from 1.
    virtual int Request() = 0;
};

}
