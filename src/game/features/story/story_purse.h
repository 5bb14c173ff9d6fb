#pragma once

#include "kits/building/quest_controller.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyProgress;
class ITicketsProgress;
}

namespace Pelagrin::Game::Features::Story {

/// The default story's repairs are paid with the energy that levels win.
class StoryEnergyPurse final : public Vantrel::Building::IPurse {
public:
    int AvailableCurrency() const override;
    /// Never spends more than there is: a price above the balance buys nothing. A repair without a price is free.
    void SpendCurrency(int amount) override;

private:
    Inject<ProgressSystem::IEnergyProgress> _energy;
};

/// The special story's repairs are paid with tickets.
class StoryTicketsPurse final : public Vantrel::Building::IPurse {
public:
    int AvailableCurrency() const override;
    void SpendCurrency(int amount) override;

private:
    Inject<ProgressSystem::ITicketsProgress> _tickets;
};

/// What a progress bar reads: the share of finished repairs in whole percent, rounded up, and 0 for no repairs.
int ProgressPercent(int finishedRepairs, int allRepairs);
std::string ProgressPercentText(int finishedRepairs, int allRepairs);

}
