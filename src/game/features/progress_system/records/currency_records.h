/*
 * Keeps coins, energy, stars and tickets as saved records that differ mainly in whom they tell of
 * a change. `BalanceRecord` holds the one number and the shared steps of changing, announcing and
 * saving it, and each currency passes in its own event. Loaded data enters through `Take`, which
 * has `CountIn` mend the number before it is stored. `FakeProgress` stands apart: it owns no
 * balance and overwrites those of the injected records.
 */
#pragma once

#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/records/progress_record.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::ProgressSystem {

// A declaration is enough for the injected member below; the source file includes the full type to
// call it.
class IHealthProgress;

/// A balance, saved as a bare number.
class BalanceRecord : public ProgressRecord {
public:
    using ProgressRecord::ProgressRecord;

    ProgressValue GetData() override { return ProgressValue(_balance.Count); }
    // Resets memory alone: no event is raised and nothing is saved from here.
    void ClearData() override { _balance = {}; }

protected:
    /// Each of these announces and saves the balance, whether it changed or not.
    void Add(int amount, const Event<int>& changed);
    void Remove(int amount, const Event<int>& changed);
    // The last step of `Add` and `Remove` too. It stores the count before raising the event, so a
    // listener that reads the balance back sees the new number, and it saves after the listeners
    // have run.
    void Set(int count, const Event<int>& changed);
    /// Mends a debt, which only damage can leave, and which would swallow all that the player earns.
    int CountIn(const ProgressValue& data);

    Balance _balance;
};

// Goes round the shared `Add` and `Remove`, because its events carry a `CurrencyData` instead of a
// bare count.
class CoinProgress final : public BalanceRecord, public ICoinProgress {
public:
    CoinProgress() : BalanceRecord(Core::Data::ProgressType::Coins) {}

    // Hands out the live balance: a change made through the reference skips the events and the
    // save. The return type is qualified because the method's name hides it inside the class.
    ProgressSystem::Coin& Coin() override { return _balance; }
    int GetCoins() const override { return _balance.Count; }
    void InitialCoins(int coinCount) override;
    void AddCoins(int coinCount, const std::string& place) override;
    void RemoveCoins(int coinRemove, const std::string& place) override;

private:
    // Raises no coin event of its own; `notify` is passed on to the save.
    void Take(const ProgressValue& data, bool notify) override;
};

class EnergyProgress final : public BalanceRecord, public IEnergyProgress {
public:
    EnergyProgress() : BalanceRecord(Core::Data::ProgressType::Energy) {}

    ProgressSystem::Energy& Energy() override { return _balance; }
    int GetEnergy() const override { return _balance.Count; }
    // The second argument is accepted for the interface and ignored, so the place of the gain goes
    // nowhere.
    void AddEnergies(int amount, const std::string& = {}) override { Add(amount, OnEnergyChanged); }
    void RemoveEnergy(int amount) override { Remove(amount, OnEnergyChanged); }

private:
    // Ignores `notify`: loaded energy is announced and saved every time.
    void Take(const ProgressValue& data, bool) override { Set(CountIn(data), OnEnergyChanged); }
    std::string LogName() const override { return "EnergyProgress"; }
};

class StarProgress final : public BalanceRecord, public IStarProgress {
public:
    StarProgress() : BalanceRecord(Core::Data::ProgressType::Stars) {}

    ProgressSystem::Star& Star() override { return _balance; }
    int GetStars() const override { return _balance.Count; }
    void AddStars(int amount) override { Add(amount, OnStarsChanged); }
    void SetStarsCount(int count, bool notify) override;
    void RemoveStars(int amount) override { Remove(amount, OnStarsChanged); }

private:
    // Follows `notify`, so a quiet load of stars neither announces nor saves them here.
    void Take(const ProgressValue& data, bool notify) override { SetStarsCount(CountIn(data), notify); }
    std::string LogName() const override { return "StarProgress"; }
};

class TicketsProgress final : public BalanceRecord, public ITicketsProgress {
public:
    TicketsProgress() : BalanceRecord(Core::Data::ProgressType::Tickets) {}

    ProgressSystem::Ticket& Ticket() override { return _balance; }
    int GetTickets() const override { return _balance.Count; }
    void AddTickets(int amount, const std::string& = {}) override { Add(amount, OnTicketsChanged); }
    void RemoveTickets(int amount) override { Remove(amount, OnTicketsChanged); }

private:
    // As with energy, loaded tickets are announced and saved whatever the caller asks for.
    void Take(const ProgressValue& data, bool) override { Set(CountIn(data), OnTicketsChanged); }
};

class FakeProgress final : public IFakeProgress {
public:
    void ApplyFakePlayerProgress(int coins, int stars, int health, int energy) override;

private:
    Inject<ICoinProgress> _coins;
    Inject<IStarProgress> _stars;
    Inject<IHealthProgress> _health;
    Inject<IEnergyProgress> _energy;
};

}
