/*
 * Pays for repairs from the player's energy or tickets, and turns finished repairs into the
 * percent shown on a bar. Both purses read the balance from the progress object at each call and
 * keep no copy. They follow the same rule: zero is free, and a negative or unaffordable amount
 * throws before anything is removed.
 */
#include "game/features/story/story_purse.h"

#include "game/features/progress_system/currency_progress.h"

namespace Pelagrin::Game::Features::Story {

int StoryEnergyPurse::AvailableCurrency() const {
    return _energy->GetEnergy();
}

void StoryEnergyPurse::SpendCurrency(int amount) {
    if (amount == 0)
        return;
    if (amount < 0 || amount > _energy->GetEnergy())
        throw std::invalid_argument("cannot spend " + std::to_string(amount) + " of " +
                                    std::to_string(_energy->GetEnergy()) + " energy");
    _energy->RemoveEnergy(amount);
}

int StoryTicketsPurse::AvailableCurrency() const {
    return _tickets->GetTickets();
}

void StoryTicketsPurse::SpendCurrency(int amount) {
    if (amount == 0)
        return;
    if (amount < 0 || amount > _tickets->GetTickets())
        throw std::invalid_argument("cannot spend " + std::to_string(amount) + " of " +
                                    std::to_string(_tickets->GetTickets()) + " tickets");
    _tickets->RemoveTickets(amount);
}

// Adding allRepairs - 1 before the division rounds up: 1 of 3 gives (100 + 2) / 3 = 34. The early
// returns keep the result within 0 to 100 and prevent a division by zero. Rounding up also means
// that 199 of 200 already reads 100.
int ProgressPercent(int finishedRepairs, int allRepairs) {
    if (allRepairs <= 0 || finishedRepairs <= 0)
        return 0;
    if (finishedRepairs >= allRepairs)
        return 100;
    // In integers: a float's ceiling reads 3 of 5 as 61.
    return (finishedRepairs * 100 + allRepairs - 1) / allRepairs;
}

std::string ProgressPercentText(int finishedRepairs, int allRepairs) {
    return std::to_string(ProgressPercent(finishedRepairs, allRepairs)) + "%";
}

}
