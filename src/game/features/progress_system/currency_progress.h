#pragma once

#include "core/data/currency_data.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::ProgressSystem {

/// Holds a balance. Changing it directly neither saves nor announces anything.
struct Balance {
    int Count = 0;

    /// Stops at the ends of the integer range.
    void Add(int amount);
    /// Leaves the balance as it is, and answers false, when it would fall below zero.
    bool Remove(int amount);
};

using Coin = Balance;
using Energy = Balance;
using Star = Balance;
using Ticket = Balance;

// A removal that the balance doesn't cover takes nothing. A caller that must know reads the balance first.

class ICoinProgress : public virtual Object {
public:
    Event<Core::Data::CurrencyData> OnCoinsSpent;
    Event<Core::Data::CurrencyData> OnCoinsReceived;

    virtual ProgressSystem::Coin& Coin() = 0;
    virtual int GetCoins() const = 0;
    /// Adds and saves without a coin event.
    virtual void InitialCoins(int coinCount) = 0;
    virtual void AddCoins(int coinCount, const std::string& place) = 0;
    virtual void RemoveCoins(int coinRemove, const std::string& place) = 0;
};

class IEnergyProgress : public virtual Object {
public:
    Event<int> OnEnergyChanged;

    virtual ProgressSystem::Energy& Energy() = 0;
    virtual int GetEnergy() const = 0;
    virtual void AddEnergies(int amount, const std::string& place = {}) = 0;
    virtual void RemoveEnergy(int amount) = 0;
};

class IStarProgress : public virtual Object {
public:
    Event<int> OnStarsChanged;

    virtual ProgressSystem::Star& Star() = 0;
    virtual int GetStars() const = 0;
    void AddStar() { AddStars(1); }
    virtual void AddStars(int amount) = 0;
    virtual void SetStarsCount(int count, bool notify) = 0;
    void RemoveStar() { RemoveStars(1); }
    virtual void RemoveStars(int amount) = 0;
};

class ITicketsProgress : public virtual Object {
public:
    Event<int> OnTicketsChanged;

    virtual ProgressSystem::Ticket& Ticket() = 0;
    virtual int GetTickets() const = 0;
    virtual void AddTickets(int amount, const std::string& place = {}) = 0;
    virtual void RemoveTickets(int amount) = 0;
};

/// For development: sets the balances without events, and saves only the hearts.
class IFakeProgress : public virtual Object {
public:
    virtual void ApplyFakePlayerProgress(int coins, int stars, int health, int energy) = 0;
};

}
