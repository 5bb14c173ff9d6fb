/*
 * Changes the player's balances and tells listeners about it. The arithmetic sits in `Balance`,
 * which refuses a spend larger than what is there, and the records around it save the result and
 * raise events. Coins send the amount, the earlier balance and the place of the change, while the
 * shared path of the other currencies sends just the new count.
 */
#include "game/features/progress_system/records/currency_records.h"

#include "core/logging/log.h"
#include "game/features/progress_system/health_progress.h"
#include "runtime/saturating.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

/// A look-alike letter would split one place into two in the analytics.
void WarnOfCyrillic(const std::string& place) {
    if (std::ranges::any_of(Utf8::Decode(place), [](char32_t letter) { return letter >= 0x400 && letter <= 0x4FF; }))
        Log::Persistence::Warn("There is cyrillic symbols in title " + place);
}

}

void Balance::Add(int amount) {
    Count = Saturating::Add(Count, amount);
}

bool Balance::Remove(int amount) {
    // Nothing is taken in part: with 5 left, removing 7 answers false and leaves 5, while removing
    // 5 leaves 0.
    if (Count < amount)
        return false;
    Count = Saturating::Subtract(Count, amount);
    return true;
}

int BalanceRecord::CountIn(const ProgressValue& data) {
    int count = data.As<int>();
    Mend(count, "the balance");
    return count;
}

void BalanceRecord::Add(int amount, const Event<int>& changed) {
    _balance.Add(amount);
    Set(_balance.Count, changed);
}

void BalanceRecord::Remove(int amount, const Event<int>& changed) {
    _balance.Remove(amount);
    Set(_balance.Count, changed);
}

void BalanceRecord::Set(int count, const Event<int>& changed) {
    _balance.Count = count;
    changed.Invoke(count);
    SaveProgress();
}

// Adds to the balance rather than replacing it, and raises no `OnCoinsReceived`.
void CoinProgress::InitialCoins(int coinCount) {
    _balance.Add(coinCount);
    SaveProgress();
}

void CoinProgress::AddCoins(int coinCount, const std::string& place) {
    WarnOfCyrillic(place);
    // Built before the add, so listeners get the old balance: adding 50 to 100 sends 50 and 100
    // while the record already holds 150.
    const Core::Data::CurrencyData change{coinCount, _balance.Count, place};
    _balance.Add(coinCount);
    SaveProgress();
    OnCoinsReceived.Invoke(change);
}

void CoinProgress::RemoveCoins(int coinRemove, const std::string& place) {
    WarnOfCyrillic(place);
    const Core::Data::CurrencyData change{coinRemove, _balance.Count, place};
    // A refused spend ends here with no save and no event, unlike `BalanceRecord::Remove`.
    if (!_balance.Remove(coinRemove))
        return;
    SaveProgress();
    OnCoinsSpent.Invoke(change);
}

void CoinProgress::Take(const ProgressValue& data, bool notify) {
    _balance.Count = CountIn(data);
    SaveProgress(notify);
}

void StarProgress::SetStarsCount(int count, bool notify) {
    // Without `notify` the count changes in memory alone, with no event and no save from here.
    if (notify)
        Set(count, OnStarsChanged);
    else
        _balance.Count = count;
}

void FakeProgress::ApplyFakePlayerProgress(int coins, int stars, int health, int energy) {
    // Writes through the references, past the records' own methods, so coins, stars and energy are
    // neither announced nor saved here.
    _coins->Coin().Count = coins;
    _stars->Star().Count = stars;
    _health->Health().SetHealthCount(health);
    _energy->Energy().Count = energy;
}

}
