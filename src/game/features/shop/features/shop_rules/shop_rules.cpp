/*
 * Decides when the shop, the lucky coupon's discount and the starter pack may appear, and counts
 * limited stock. State lives in the preferences as dates, flags and counters; questions are
 * answered by comparing a stored date with the game clock, or the level with a configured
 * threshold. SaveShop builds the player's record from the preferences, so a change has to be
 * written there before it is called, and LoadShopData goes the other way. Some questions also
 * write: a first look at a cooldown or a stock counter starts it.
 */
#include "game/features/shop/features/shop_rules/shop_rules.h"

#include "runtime/game_clock.h"

#include <algorithm>

#include "core/data/serializable_time.h"
#include "core/logging/log.h"
#include "core/services/cooldown_service.h"
#include "core/services/ftue_config_service.h"
#include "game/data/data_utility.h"
#include "game/features/progress_system/models/shop_models.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/purchase_result.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "puzzle/api/level_services.h"
#include "runtime/math.h"
#include "runtime/preferences.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Features::Shop {

using Core::Data::SerializableDateTime;
using Game::Data::DataUtility;

namespace {

constexpr int SessionSuccess = 1;
constexpr int SessionFailed = 2;
constexpr int SessionExit = 3;
constexpr int ShopOnStartCooldownMinutes = 60;

// A missing date and one that can't be read both come back empty, so callers treat damaged data as
// never stored.
std::optional<DateTime> StoredDate(std::string_view key) {
    if (!DataUtility::Exist(key))
        return std::nullopt;
    try {
        return DataUtility::Get<SerializableDateTime>(key).Data;
    } catch (const std::exception& error) {
        Log::Shop::Warn("The date under {0} can't be read: {1}", key, error.what());
        return std::nullopt;
    }
}

void StoreNow(std::string_view key) {
    DataUtility::Save(SerializableDateTime{GameClock::UtcNow()}, key);
}

std::optional<SerializableDateTime> AsRecord(std::optional<DateTime> date) {
    if (!date)
        return std::nullopt;
    return SerializableDateTime{*date};
}

}

ShopConfig::ShopConfig() {
    // The subscription covers records that arrive later; the one already at hand has to be loaded
    // by a direct call.
    _shopProgress->OnShopUpdated.Subscribe(this, &ShopConfig::LoadShopData);
    LoadShopData(_shopProgress->Model());
}

int ShopConfig::LevelIndex() const {
    return _levelNumberProvider->GetMahjongLevel();
}

int ShopConfig::LevelNumber() const {
    return LevelIndex() + 1;
}

void ShopConfig::Initialize() {
    for (const Ref<DealViewData>& deal : _shopService->Products()) {
        if (deal->IsStarterPack) {
            TryMarkStarterPackAsOutOfStock(*deal);
            break;
        }
    }
    HasForceShownShopOnStart = false;
    _shopService->OnPurchaseSucceeded.Subscribe(this, &ShopConfig::SaveShop);
}

// Above, not from: the shop service's own test lets the level itself through.
bool ShopConfig::IsShopEnabled() const {
    return LevelNumber() > _ftueConfigService->ShopAvailableAfterLevel();
}

bool ShopConfig::CanShowPackOffers() const {
    return LevelNumber() > _ftueConfigService->ShopPacksAfterLevel();
}

// The lucky coupon's discount.

TimeSpan ShopConfig::CooldownSinceLastDiscount() {
    // There are three cases. A stored start gives the time since then; a start lost after the
    // first discount begins a new cooldown now; with neither, the start is set back far enough for
    // the cooldown to be over.
    if (const std::optional<DateTime> start = StoredDate(CooldownUntilNextDiscountKey))
        return GameClock::UtcNow() - *start;
    if (Preferences::HasKey(IsFirstDiscountKey)) {
        RefreshCooldownForNextDiscount();
        return {};
    }
    // The very first discount is never held back.
    const int cooldownSeconds = _shopConfigService->LuckyCouponConfig().CooldownMinutes * 60;
    // With a cooldown of 30 minutes the start lies 1810 seconds back, and 1810 < 1800 is false, so
    // the discount is free at once. The extra 10 seconds keep the comparison clear of the limit.
    const DateTime seeded = GameClock::UtcNow() - TimeSpan::FromSeconds(cooldownSeconds + 10);
    DataUtility::Save(SerializableDateTime{seeded}, CooldownUntilNextDiscountKey);
    Preferences::SetInt(IsFirstDiscountKey, 1);
    SaveShop();
    return GameClock::UtcNow() - seeded;
}

bool ShopConfig::IsDiscountOnCooldown() {
    return CooldownSinceLastDiscount().TotalSeconds() < _shopConfigService->LuckyCouponConfig().CooldownMinutes * 60.0;
}

bool ShopConfig::ShouldApplyDiscount() {
    // The cooldown is asked first, so its start is stored even while the level is still too low.
    return !IsDiscountOnCooldown() && LevelNumber() > _ftueConfigService->ShowLuckyCouponAfterLevel();
}

TimeSpan ShopConfig::GetDiscountElapsedTime() {
    if (const std::optional<DateTime> start = StoredDate(DiscountStartKey))
        return GameClock::UtcNow() - *start;
    // The discount's clock starts with the first question after the claim, not with the claim
    // itself. Until the claim the elapsed time is zero and nothing is stored.
    if (CouponHasBeenClaimed())
        StoreNow(DiscountStartKey);
    return {};
}

bool ShopConfig::IsDiscountAvailable() {
    if (LevelNumber() <= _ftueConfigService->ShowLuckyCouponAfterLevel() && !CouponHasBeenClaimed())
        return false;
    const double duration = _shopConfigService->LuckyCouponConfig().DurationMinutes * 60.0;
    auto elapsed = [] {
        const std::optional<DateTime> start = StoredDate(DiscountStartKey);
        return start ? (GameClock::UtcNow() - *start).TotalSeconds() : 0.0;
    };
    if (elapsed() > duration)
        Preferences::DeleteKey(DiscountStartKey);
    // The start is read again after the deletion above. With 30 minutes configured and 2000
    // seconds gone, the key is deleted, elapsed() gives 0 and the cooldown alone decides. At
    // exactly 1800 seconds the key stays and the answer is no.
    return elapsed() < duration && !IsDiscountOnCooldown();
}

void ShopConfig::MarkDiscountUsed() {
    // Without a running discount there is nothing to use up, so a repeated call neither fires the
    // event again nor restarts the cooldown.
    if (!Preferences::HasKey(DiscountStartKey))
        return;
    // Listeners run while the start date is still stored, so they can still ask about the discount
    // being used.
    OnDiscountUsed.Invoke();
    Preferences::DeleteKey(DiscountStartKey);
    StoreNow(CooldownUntilNextDiscountKey);
    SaveShop();
}

bool ShopConfig::CouponHasBeenClaimed() const {
    return Preferences::HasKey(CouponClaimedKey);
}

void ShopConfig::MarkCouponApplied() {
    Preferences::SetInt(CouponClaimedKey, 1);
    SaveShop();
}

void ShopConfig::MarkCouponExpired() {
    RefreshCooldownForNextDiscount();
    Preferences::DeleteKey(CouponClaimedKey);
    // The refresh has already saved, but with the claim still set; this second save carries its
    // removal into the record.
    SaveShop();
}

void ShopConfig::RefreshCooldownForNextDiscount() {
    StoreNow(CooldownUntilNextDiscountKey);
    SaveShop();
}

// The starter pack.

bool ShopConfig::IsStarterPackAvailable() const {
    // Once shown, the pack stays available whatever later sessions bring.
    if (Preferences::GetInt(HasShownStarterPackKey) == 1)
        return true;
    const int level = LevelNumber();
    const int result = GetLastSessionResult();
    const int local = Preferences::GetInt(LastSessionLocalAttemptsKey);
    const int global = Preferences::GetInt(LastSessionAttemptsKey);
    const bool band = level > _ftueConfigService->StartStarterPackAfterLevelLoose();
    // With thresholds of 10 and 15, level 12 offers the pack after a loss or an exit, or after a
    // success with either count above zero; a success with both at zero offers nothing. From level
    // 16 on, the last session no longer matters.
    return (band && result == SessionSuccess && global > 0) ||
           (band && (result == SessionFailed || result == SessionExit)) ||
           (band && result == SessionSuccess && local > 0) ||
           level > _ftueConfigService->EndStarterPackAfterLevelLoose();
}

bool ShopConfig::IsCooldownPassed() {
    // Asking can start the cooldown: before the pack has been shown, or without a readable date,
    // the present moment is stored and the answer is yes.
    if (Preferences::GetInt(HasShownStarterPackKey) == 1) {
        if (const std::optional<DateTime> start = StoredDate(StarterPackCooldownKey))
            return (GameClock::UtcNow() - *start).TotalMinutes() >
                   _shopConfigService->StarterPackConfig().AutoRaiseCooldown;
    }
    StoreNow(StarterPackCooldownKey);
    SaveShop();
    return true;
}

bool ShopConfig::CanRaiseStarterOffer() {
    const bool passed = IsCooldownPassed();
    // A yes restarts the cooldown, so once the pack has been shown, the next yes has to wait for
    // more than AutoRaiseCooldown minutes.
    if (passed)
        StoreNow(StarterPackCooldownKey);
    SaveShop();
    return passed;
}

void ShopConfig::TryMarkStarterPackAsOutOfStock(const DealViewData& deal) {
    if (GetLeftCounter(deal) < 1)
        HasStarterPackCounterLeft.Set(false);
}

void ShopConfig::SetStarterPackTimeStarted() {
    StoreNow(StarterPackStartKey);
    SaveShop();
}

TimeSpan ShopConfig::GetStarterPackElapsedTime() const {
    const std::optional<DateTime> start = StoredDate(StarterPackStartKey);
    // MinValue counts as not started, because SaveShop writes it when there is no start date. The
    // left timer then gives the full duration.
    if (!start || *start == DateTime::MinValue())
        return {};
    // A start after the game's time (a damaged save, another device's clock) has spent nothing yet.
    return std::max(GameClock::UtcNow() - *start, TimeSpan::Zero());
}

TimeSpan ShopConfig::GetStarterPackLeftTimer() const {
    return TimeSpan::FromMinutes(_shopConfigService->StarterPackConfig().Duration) - GetStarterPackElapsedTime();
}

void ShopConfig::MarkStarterPackShown() {
    Preferences::SetInt(HasShownStarterPackKey, 1);
    SaveShop();
}

bool ShopConfig::IsStarterPackStarted() const {
    return Preferences::GetInt(StarterPackStartedKey) > 0;
}

void ShopConfig::SetStarterPackStarted() {
    Preferences::SetInt(StarterPackStartedKey, 1);
    SaveShop();
}

void ShopConfig::SaveLastSessionResult(int sessionResult, int returnOnLoss, int levelAttempts) {
    Preferences::SetInt(LastSessionResultKey, sessionResult);
    Preferences::SetInt(LastSessionAttemptsKey, levelAttempts);
    Preferences::SetInt(LastSessionLocalAttemptsKey, returnOnLoss);
    SaveShop();
}

int ShopConfig::GetLastSessionResult() const {
    return Preferences::GetInt(LastSessionResultKey);
}

// The shop shown by itself.

bool ShopConfig::NeedToForceShowShopAfterLevel() const {
    const int last = Preferences::GetInt(ForceShownAfterLevelKey);
    const int index = LevelIndex();
    // Looks for a configured level reached since the last forced showing. With levels 5 and 10 and
    // a last showing at 5, index 9 finds none and index 12 finds 10; saving 12 then puts both
    // behind.
    return std::ranges::any_of(_ftueConfigService->ShowShopAfterLevels(),
                               [last, index](int level) { return level > last && index >= level; });
}

void ShopConfig::SaveForceShownShopAfterLevel() {
    Preferences::SetInt(ForceShownAfterLevelKey, LevelIndex());
    _hasShownShopOnThisSession = true;
}

bool ShopConfig::NeedToForceShowShopOnStart() {
    const bool blocked = !NeedToForceShowShopAfterLevel() || HasForceShownShopOnStart || _hasShownShopOnThisSession;
    _cooldownService->GetOrCreateCooldownData(ShopViewCooldownId, ShopOnStartCooldownMinutes, 1);
    if (blocked || !_cooldownService->HasCounter(ShopViewCooldownId))
        return false;
    // A yes marks the cooldown as used, so ask only when the shop is really going to open.
    _cooldownService->MarkUsed(ShopViewCooldownId);
    return true;
}

// Limited stock.

std::string ShopConfig::StockKey(const std::string& dealId) {
    // Only a dot followed by a single last character is cut off: "pack_1.12" has a '1' in the
    // tested place and stays whole.
    if (dealId.size() < 2 || dealId[dealId.size() - 2] != '.')
        return dealId;
    return dealId.substr(0, dealId.size() - 2);
}

int ShopConfig::GetLeftCounter(const DealViewData& deal) {
    const std::string key = StockKey(deal.DealId);
    // The stock is filled in once per key, so a later change of DefaultCounter doesn't reach a
    // player who already has a count.
    if (!Preferences::HasKey(key))
        Preferences::SetInt(key, deal.DefaultCounter);
    return Preferences::GetInt(key);
}

void ShopConfig::MarkCounterOfferAsBought(const std::string& dealId) {
    const std::string key = StockKey(dealId);
    // The count stops at zero: 2 becomes 1, and 0 stays 0. A missing count isn't filled from
    // DefaultCounter here, as it is in GetLeftCounter.
    Preferences::SetInt(key, std::max(0, Saturating::Subtract(Preferences::GetInt(key), 1)));
    SaveShop();
}

// The saved record.

void ShopConfig::SaveShop() {
    auto model = Make<ProgressSystem::ShopPersistentModel>();
    model->StarterPackCooldown = AsRecord(StoredDate(StarterPackCooldownKey));
    model->StarterPackStartTime = SerializableDateTime{StoredDate(StarterPackStartKey).value_or(DateTime::MinValue())};
    model->DiscountCooldownStart = AsRecord(StoredDate(DiscountStartKey));
    model->CooldownUntilNextDiscount = AsRecord(StoredDate(CooldownUntilNextDiscountKey));
    model->LastSessionLeaveResult = GetLastSessionResult();
    model->TotalPaycheck = ShopPlayerStorage::TotalPaycheck();
    model->HasDiscount = Preferences::HasKey(DiscountStartKey);
    model->IsFirstDiscount = Preferences::HasKey(IsFirstDiscountKey);
    model->StarterPackStarted = IsStarterPackStarted();
    model->HasShownStarterPack = Preferences::GetInt(HasShownStarterPackKey) == 1;
    model->CouponHasBeenClaimed = CouponHasBeenClaimed();
    model->HasShownShopAfterLevel = false;
    model->HasInitializedCooldown = Preferences::HasKey(StarterPackCooldownKey);
    model->HasCooldownUntilNextDiscount = Preferences::HasKey(CooldownUntilNextDiscountKey);
    for (const Ref<DealViewData>& deal : _shopService->Products()) {
        const std::string key = StockKey(deal->DealId);
        // Deals whose ids differ only in the cut ending share one key, so their count is entered
        // once. Stock without a stored count is left out.
        if (Preferences::HasKey(key) && !model->CounterOffersLeftCount.contains(key))
            model->CounterOffersLeftCount[key] = Preferences::GetInt(key);
    }
    _shopProgress->SaveShop(model, true);
}

void ShopConfig::LoadShopData(const Ref<ProgressSystem::ShopPersistentModel>& model) {
    if (!model)
        return;
    Preferences::SetInt(ShopPlayerStorage::TotalPaycheckKey, std::max(RoundToInt(model->TotalPaycheck), 0));
    Preferences::SetInt(LastSessionResultKey, model->LastSessionLeaveResult);
    Preferences::SetInt(HasShownStarterPackKey, model->HasShownStarterPack ? 1 : 0);
    Preferences::SetInt(StarterPackStartedKey, model->StarterPackStarted ? 1 : 0);
    // Readers test this key by its presence, so even a stored 0 would count as set. A false flag
    // is therefore not written, and a key already present stays.
    if (model->IsFirstDiscount)
        Preferences::SetInt(IsFirstDiscountKey, 1);
    if (model->StarterPackStartTime && model->StarterPackStartTime->Data != DateTime::MinValue())
        DataUtility::Save(*model->StarterPackStartTime, StarterPackStartKey);
    if (model->HasCooldownUntilNextDiscount && model->CooldownUntilNextDiscount)
        DataUtility::Save(*model->CooldownUntilNextDiscount, CooldownUntilNextDiscountKey);
    if (model->HasDiscount && model->DiscountCooldownStart)
        DataUtility::Save(*model->DiscountCooldownStart, DiscountStartKey);
    if (model->HasInitializedCooldown && model->StarterPackCooldown)
        DataUtility::Save(*model->StarterPackCooldown, StarterPackCooldownKey);
    if (model->CouponHasBeenClaimed)
        Preferences::SetInt(CouponClaimedKey, 1);
    // These keys went through StockKey when they were saved, so they are used as they are.
    for (const auto& [key, count] : model->CounterOffersLeftCount)
        Preferences::SetInt(key, count);
}

}
