#pragma once

#include "platform/in_app_store.h"
#include "platform/platform_settings.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Platform {

/// Takes no money and writes no receipts. Bought purchases wait in a file beside the save until the game confirms
/// them, as a phone's store keeps them apart from the game, so that a game killed before its grant receives them again
/// at the next start.
class DesktopStore final : public IInAppStore {
public:
    static constexpr const char* BookFile = "store.json";
    /// Where the store keeps its records while the save has no folder.
    static constexpr const char* BookKey = "desktop_store";

    void Initialize(std::vector<std::string> productIds) override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPurchase(const std::string& transactionId) override;
    void AnswerConfirmation(bool buy) override;

    /// A purchase made outside the game, delivered on a later frame.
    void DeliverNow(const std::string& productId);

    /// The purchases that the game has not confirmed yet.
    static std::vector<StorePurchase> Pending();
    /// Every purchase paid, confirmed or not.
    static std::vector<StorePurchase> Paid();

private:
    Task<> Start(std::vector<std::string> productIds);
    Task<> Answer(StoreProduct product);
    Task<> Fail(StoreProduct product, std::string reason);
    Task<> Deliver(StorePurchase purchase, int frames);
    void Buy(const StoreProduct& product);
    StorePurchase AddPending(const std::string& productId, std::string transactionId = {});
    const StoreProduct* Find(const std::string& productId) const;

    Inject<PlatformSettings> _settings;
    std::vector<StoreProduct> _products;
    bool _started = false;
    /// The product of the purchase that waits for the player's answer.
    std::optional<StoreProduct> _asking;
};

}
