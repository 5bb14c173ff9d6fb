/*
 * Carries one purchase from the version check to a single outcome. An attempt is repeated for as
 * long as the controller answers TryAgain, with a new controller each time. The coupon is settled
 * only after Complete, when the purchase has gone through. Cancellation leaves as an exception,
 * while other standard exceptions inside an attempt are logged and become BrokenOff.
 */
#include "game/features/shop/purchase_flow.h"

#include "core/logging/log.h"
#include "game/features/server/version_conflict_check_service.h"
#include "game/features/shop/purchase_controller.h"
#include "game/features/shop/shop_service.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Shop {

Task<PurchaseOutcome> PurchaseFlow::Buy(Handle<IPurchaseHost> host, std::string dealId, PurchaseOpening opening,
                                        CancellationToken ct) {
    using Status = PurchaseController::AttemptStatus;
    // Asked once, before the first attempt, so a retry does not repeat it.
    if (_versionConflictCheckService->ShouldCheckVersionConflict() &&
        co_await _versionConflictCheckService->CheckVersionConflict() == Server::VersionConflictResponse::MustReload)
        co_return PurchaseOutcome::MustReload;
    Status status = Status::TryAgain;
    while (status == Status::TryAgain) {
        // A new start of the game may have taken the host away; a purchase under way still counts.
        if (!host || !host->IsOpen())
            co_return PurchaseOutcome::NotBought;
        host->ShowLoader(true);
        // Runs at the end of each pass, also on co_return or an exception, so the loader is down
        // before the next pass raises it. The host is tested again because it may have gone during
        // the awaits.
        const Finally hideLoader([&host] {
            if (host)
                host->ShowLoader(false);
        });
        try {
            co_await NextFrame(ct);
            const Ref<PurchaseController> controller =
                _purchaseFactory->Create(opening.OpenType, opening.SourceWindow, opening.TrackDiscount);
            status = co_await controller->PurchaseAttempt(ct, dealId);
            controller->Dispose();
        } catch (const OperationCancelled&) {
            throw;
        } catch (const std::exception& error) {
            Log::Shop::Error("The purchase of {0} broke off: {1}", dealId, error.what());
            co_return PurchaseOutcome::BrokenOff;
        }
    }
    if (status != Status::Complete)
        co_return PurchaseOutcome::NotBought;
    if (opening.SettlesCoupon)
        _shopService->SettleCoupon();
    co_return PurchaseOutcome::Bought;
}

}
