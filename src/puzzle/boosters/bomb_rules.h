#pragma once

#include "puzzle/game/chip_info.h"

namespace Mahjong::Boosters {

/// One step in the choice of a bomb's tiles. It moves tiles between the selection, those that may still be chosen,
/// and those that are a last resort.
class IBombRule {
public:
    virtual ~IBombRule() = default;

    virtual int Order() const = 0;
    virtual void Execute(ChipList& taken, ChipList& available, ChipList& ignored) const = 0;
};

/// Spares the fireworks: the player gains more by matching them.
class NoFireworksBombRule : public IBombRule {
public:
    int Order() const override { return 0; }
    void Execute(ChipList& taken, ChipList& available, ChipList& ignored) const override;
};

/// Takes one triplet of a type that is in the slot row.
class BombSlotsRule : public IBombRule {
public:
    explicit BombSlotsRule(ChipList hand) : _hand(std::move(hand)) {}

    int Order() const override { return INT32_MAX - 1; }
    void Execute(ChipList& taken, ChipList& available, ChipList& ignored) const override;

private:
    ChipList _hand;
};

/// Fills the selection up with random triplets.
class BombFinalizeRule : public IBombRule {
public:
    int Order() const override { return INT32_MAX; }
    void Execute(ChipList& taken, ChipList& available, ChipList& ignored) const override;
};

class IBombRuleCalculator {
public:
    virtual ~IBombRuleCalculator() = default;

    /// No tiles, three or six.
    virtual std::vector<ChipInfo> Calculate(const ChipList& chips) const = 0;
};

class BombCompositeRule : public IBombRuleCalculator {
public:
    explicit BombCompositeRule(ChipList hand);

    std::vector<ChipInfo> Calculate(const ChipList& chips) const override;

private:
    ChipList _hand;
    std::vector<std::unique_ptr<IBombRule>> _rules;
};

}
