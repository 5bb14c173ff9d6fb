/*
 * Picks a bomb's tiles in whole triplets by running ordered rules over three lists: taken,
 * available and ignored. Fireworks are set aside first, then a type from the slot row is
 * preferred, and random triplets fill what room is left. A tile is moved between lists, never
 * copied, so it can't be chosen twice.
 */
#include "puzzle/boosters/bomb_rules.h"

#include "runtime/random.h"

namespace Mahjong::Boosters {

namespace {

constexpr int Triplet = 3;
constexpr int Capacity = 2 * Triplet;

// Works on its own copy, so the caller's list keeps its tiles and order.
ChipList OfType(ChipList chips, const std::string& type) {
    std::erase_if(chips, [&](const Handle<IChip>& chip) { return chip->Type != type; });
    return chips;
}

// The first list must not be the same object as `from`, which shrinks during the loop.
void Transfer(const ChipList& chips, ChipList& from, ChipList& to) {
    for (const Handle<IChip>& chip : chips) {
        RemoveFirst(from, chip);
        to.push_back(chip);
    }
}

/// Takes nothing of a type that has fewer than three tiles: the effect can only show whole triplets.
void TakeTriplet(ChipList candidates, ChipList& source, ChipList& taken) {
    if (Count(candidates) < Triplet)
        return;
    candidates.resize(Triplet);
    Transfer(candidates, source, taken);
}

void TakeAtRandom(ChipList& taken, ChipList& source) {
    // Counts whole triplets that fit: with 3 taken and 10 in the source, min(3, 10) / 3 gives one
    // pass. An empty source gives none, so Pick is not called on it. A pass that draws a type with
    // fewer than three tiles is spent without taking any.
    for (int left = std::min(Capacity - Count(taken), Count(source)) / Triplet; left > 0; --left) {
        ChipList candidates = OfType(source, Random::Shared().Pick(source)->Type);
        Random::Shared().Shuffle(candidates);
        TakeTriplet(std::move(candidates), source, taken);
    }
}

}

void NoFireworksBombRule::Execute(ChipList& taken, ChipList& available, ChipList& ignored) const {
    Transfer(OfType(available, MahjongConst::Chips::FIREWORK), available, ignored);
}

void BombSlotsRule::Execute(ChipList& taken, ChipList& available, ChipList& ignored) const {
    ChipList targets = _hand;
    // Only row tiles that are still available count, which leaves out the fireworks.
    std::erase_if(targets, [&](const Handle<IChip>& chip) { return !Contains(available, chip); });
    if (!targets.empty() && Count(taken) < Capacity)
        TakeTriplet(OfType(available, Random::Shared().Pick(targets)->Type), available, taken);
}

void BombFinalizeRule::Execute(ChipList& taken, ChipList& available, ChipList& ignored) const {
    TakeAtRandom(taken, available);
    // Fireworks are reached only if the available tiles left room for a triplet.
    TakeAtRandom(taken, ignored);
}

BombCompositeRule::BombCompositeRule(ChipList hand) : _hand(std::move(hand)) {
    _rules.push_back(std::make_unique<NoFireworksBombRule>());
    _rules.push_back(std::make_unique<BombSlotsRule>(_hand));
    _rules.push_back(std::make_unique<BombFinalizeRule>());
    // Order() decides the sequence, not the order of insertion, so a new rule needs only a fitting
    // number.
    std::ranges::sort(_rules, {}, &IBombRule::Order);
}

std::vector<ChipInfo> BombCompositeRule::Calculate(const ChipList& chips) const {
    ChipList taken, available = chips, ignored;
    for (const auto& rule : _rules)
        rule->Execute(taken, available, ignored);

    std::vector<ChipInfo> selection;
    for (const Handle<IChip>& chip : taken) {
        // A tile in the row carries its index there; one on the field carries nullopt.
        const int index = IndexOf(_hand, chip);
        selection.emplace_back(chip, index < 0 ? std::nullopt : std::optional(index));
    }
    return selection;
}

}
