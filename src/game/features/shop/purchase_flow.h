#pragma once

#include "game/services/analytics/analytics_types.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Server {
class VersionConflictCheckService;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class PurchaseControllerFactory;

/// A screen that sells: it shows its loader while the store answers. A purchase asks no more for a host that has gone
/// or closed.
class IPurchaseHost : public virtual Object {
public:
    virtual void ShowLoader(bool value) = 0;
    virtual bool IsOpen() const { return true; }
};

/// How one purchase ended. A host whose purchase did not go through stays open, unless it was `BrokenOff` or
/// `MustReload`: then the host closes.
enum class PurchaseOutcome { Bought, NotBought, BrokenOff, MustReload };

/// Where a purchase was made, for the analytics, and whether it uses the lucky coupon.
struct PurchaseOpening {
    Services::AnalyticsOpenType OpenType{};
    std::string SourceWindow;
    /// The shop counts an applied discount in its analytics.
    bool TrackDiscount = false;
    /// A purchase that goes through settles the coupon: it is used, and the next one's cooldown starts.
    bool SettlesCoupon = true;
};

/// The purchase of a deal, for every screen that sells: the version check, the host's loader, one attempt by a
/// `PurchaseController` (its analytics, the store, the result popup, the upload), a new attempt for as long as the
/// player asks for one once the connection is back, and the coupon's settlement. A cancellation passes through with
/// the loader down; an error is logged and breaks the purchase off.
class PurchaseFlow final : public virtual Object {
public:
    Task<PurchaseOutcome> Buy(Handle<IPurchaseHost> host, std::string dealId, PurchaseOpening opening,
                              CancellationToken ct = {});

private:
    Inject<IShopService> _shopService;
    Inject<PurchaseControllerFactory> _purchaseFactory;
    Inject<Server::VersionConflictCheckService> _versionConflictCheckService;
};

}
