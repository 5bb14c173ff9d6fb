/*
 * Declares the class that answers the shop's questions about availability, discounts, the starter
 * pack and stock. Its lasting facts sit under the string keys below, and SaveShop and LoadShopData
 * carry a large part of them to and from the player's record. Several questions aren't const
 * because answering them may store a date or a count.
 */
#pragma once

#include "game/features/shop/shop_config.h"
#include "runtime/inject.h"

namespace Mahjong::API {
class ILevelNumberProvider;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
class ICooldownService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IShopProgress;
struct ShopPersistentModel;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class IShopConfigService;

/// Keeps its state in the preferences, mirrored into the player's shop record; a record restored from the server is
/// written back into them.
class ShopConfig final : public IShopConfig {
public:
    // Present once the first discount has been prepared, so its presence means that the next one
    // is not the first. The strings here are names in the players' storage: changing one loses
    // touch with what was saved under it.
    static constexpr const char* IsFirstDiscountKey = "IsFirstDiscount";
    static constexpr const char* LastSessionResultKey = "LastSessionResult";
    // The two attempt counts stay in the preferences; the player's record carries only the
    // session's result.
    static constexpr const char* LastSessionAttemptsKey = "LAST_SESSION_RESULT_ATTEMPS_COUNT";
    static constexpr const char* LastSessionLocalAttemptsKey = "LAST_SESSION_RESULT_LOCAL_ATTEMPTS_COUNT";
    // Start of the running discount, not of a cooldown; while the key exists, the discount counts
    // as started.
    static constexpr const char* DiscountStartKey = "ShopDiscountCooldown";
    // Holds the moment the cooldown began; its end is worked out from the configured minutes.
    static constexpr const char* CooldownUntilNextDiscountKey = "CooldownUntilNextDiscount";
    static constexpr const char* CouponClaimedKey = "CouponHasBeenClaimed";
    static constexpr const char* StarterPackCooldownKey = "StarterPackCooldown";
    // When the pack's offer began to run; the pause between raising it is timed by
    // StarterPackCooldownKey.
    static constexpr const char* StarterPackStartKey = "StarterPackCooldownId";
    static constexpr const char* StarterPackStartedKey = "STARTER_PACK_STARTED";
    static constexpr const char* HasShownStarterPackKey = "HasShownStarterPack";
    // Holds a level index, not a yes or no: configured levels up to it no longer force the shop
    // open.
    static constexpr const char* ForceShownAfterLevelKey = "HasForceShownShopAfterLevel";
    static constexpr const char* ShopViewCooldownId = "ShopViewConfigCooldown";

    ShopConfig();

    void Initialize() override;
    bool IsShopEnabled() const override;
    bool CanShowPackOffers() const override;
    bool IsDiscountAvailable() override;
    bool ShouldApplyDiscount() override;
    void MarkDiscountUsed() override;
    bool CouponHasBeenClaimed() const override;
    void MarkCouponApplied() override;
    void MarkCouponExpired() override;
    TimeSpan GetDiscountElapsedTime() override;
    void RefreshCooldownForNextDiscount() override;

    bool IsStarterPackAvailable() const override;
    bool CanRaiseStarterOffer() override;
    bool IsCooldownPassed() override;
    void TryMarkStarterPackAsOutOfStock(const DealViewData& deal) override;
    void SetStarterPackTimeStarted() override;
    TimeSpan GetStarterPackLeftTimer() const override;
    TimeSpan GetStarterPackElapsedTime() const override;
    void MarkStarterPackShown() override;
    bool IsStarterPackStarted() const override;
    void SetStarterPackStarted() override;
    void SaveLastSessionResult(int sessionResult, int returnOnLoss, int levelAttempts) override;
    int GetLastSessionResult() const override;

    bool NeedToForceShowShopAfterLevel() const override;
    bool NeedToForceShowShopOnStart() override;
    void SaveForceShownShopAfterLevel() override;

    int GetLeftCounter(const DealViewData& deal) override;
    void MarkCounterOfferAsBought(const std::string& dealId) override;
    void SaveShop() override;

    /// The id without its cohort's ending: "pack_1.2" keeps its stock under "pack_1".
    static std::string StockKey(const std::string& dealId);

private:
    int LevelNumber() const;
    int LevelIndex() const;
    bool IsDiscountOnCooldown();
    TimeSpan CooldownSinceLastDiscount();
    void LoadShopData(const Ref<ProgressSystem::ShopPersistentModel>& model);

    Inject<IShopService> _shopService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<Core::Services::ICooldownService> _cooldownService;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<IShopConfigService> _shopConfigService;
    Inject<ProgressSystem::IShopProgress> _shopProgress;

    // Kept in memory only. SaveForceShownShopAfterLevel sets it and nothing clears it, so for the
    // rest of this object's life the shop isn't forced on start.
    bool _hasShownShopOnThisSession = false;
};

}
