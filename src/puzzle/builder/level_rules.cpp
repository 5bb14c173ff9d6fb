/*
 * Two rules that change a stage before its types are dealt. `ReplaceRule` works on a copy of the
 * collection and puts new looks on types the stage uses. `LevelModifyRule` edits the stage's
 * groups instead, changing their priority and layer range, which the types generator reads when it
 * deals.
 */
#include "puzzle/builder/level_rules.h"

#include "runtime/random.h"
#include "runtime/saturating.h"

namespace Mahjong::Builder {

namespace {

// These are compared with the name of a look, not with the name of the type that wears it.
constexpr std::string_view NonReplaceableTypeNames[] = {"CointOne", "Timer", "Firework"};

/// The places still to give away, by layer from the top.
using LayerTable = std::map<int, int, std::greater<>>;

/// Uses up the three highest places.
std::optional<LayerRange> TakeTopPlaces(LayerTable& table) {
    if (table.empty())
        return std::nullopt;
    // Places are taken from the highest layer down, and an emptied layer leaves the table. With
    // two places on layer 5 and four on layer 4, both of layer 5 go and one of layer 4, which
    // gives the range 4 to 5 and leaves three places. The lower bound is the highest layer that
    // still has a place afterwards, so a table emptied on the way gives no range.
    const int top = table.begin()->first;
    for (int place = 0; place < 3; ++place) {
        if (--table.begin()->second == 0)
            table.erase(table.begin());
        if (table.empty())
            return std::nullopt;
    }
    return LayerRange{table.begin()->first, top};
}

}

Ref<ChipsTypesCollection> ReplaceRule::ExecuteRule() const {
    std::vector<std::string> available = CollectAvailableTypes();
    if (available.empty() || _types.empty())
        return _collection;

    const auto copy = Make<ChipsTypesCollection>();
    copy->Chips = _collection->Chips;
    for (const Ref<ChipTypeSO>& look : _types) {
        // A type that wears the look named by `REPLACEABLE_TYPE_NAME` is preferred; a random one
        // is drawn only when none is left.
        std::optional<std::string> target = GetCertainChipType(REPLACEABLE_TYPE_NAME, available);
        if (!target)
            target = GetRandomType();
        if (!target)
            continue;
        std::ranges::find(copy->Chips, *target, &ChipsTypesCollection::TypeMigrations::Type)->ChipType = look;
        // The search reads the original collection, where this type still has its old look. If it
        // stayed in the list, the next look would find it again.
        RemoveFirst(available, *target);
    }
    return copy;
}

std::vector<std::string> ReplaceRule::CollectAvailableTypes() const {
    std::vector<std::string> types;
    for (const ChipGroupProfile& group : _data.chips)
        types.push_back(group.type);
    for (const AssignedType& assigned : _data.AssignedTypes)
        types.push_back(assigned.Type);
    // Types for which the collection has no look are dropped, and `GetCertainChipType` relies on
    // that when it reads the look's name without a test.
    std::erase_if(types, [this](const std::string& type) { return !_collection->GetCardByName(type); });
    return types;
}

std::optional<std::string> ReplaceRule::GetCertainChipType(std::string_view look,
                                                           const std::vector<std::string>& types) const {
    for (const std::string& type : types) {
        if (_collection->GetCardByName(type)->name == look)
            return type;
    }
    return std::nullopt;
}

std::optional<std::string> ReplaceRule::GetRandomType() const {
    std::vector<std::string> types;
    const auto offer = [&](const std::string& type) {
        const Ref<ChipTypeSO> look = _collection->GetCardByName(type);
        if (look && !Contains(NonReplaceableTypeNames, look->name))
            types.push_back(type);
    };
    for (const ChipGroupProfile& group : _data.chips)
        offer(group.type);
    // Assigned types are offered only if the stage has no groups at all.
    if (_data.chips.empty()) {
        for (const AssignedType& assigned : _data.AssignedTypes)
            offer(assigned.Type);
    }
    // A type is listed once for each of its groups, so one with two groups is twice as likely to
    // be drawn as one with a single group.
    return types.empty() ? std::nullopt : std::optional(Random::Shared().Pick(types));
}

Ref<MahjongLevel> LevelModifyRule::Modify() const {
    for (const Ref<MahjongStage>& stage : _level->Stages) {
        if (stage && _coefficient > 0)
            ModifyStage(*stage);
    }
    return _level;
}

void LevelModifyRule::ModifyStage(MahjongStage& stage) const {
    std::vector<ChipGroupProfile*> candidates;
    int widestRange = std::numeric_limits<int>::min();
    for (ChipGroupProfile& group : stage.Generator.chips) {
        widestRange = std::max(widestRange, group.range.Max);
        if (group.priority > 0)
            candidates.push_back(&group);
    }
    LayerTable table;
    for (const ChipLocation& location : stage.Level.chipsLocations) {
        if (location.Layer != widestRange)
            ++table[location.Layer];
    }
    // Without places to give, the stage is left before any priority changes.
    if (table.empty())
        return;

    for (int pick = 0; pick < _coefficient && !candidates.empty(); ++pick) {
        ChipGroupProfile* group = Random::Shared().Pick(candidates);
        // A chosen group leaves the list so that it is not drawn again, and so that the last loop
        // does not raise its priority.
        RemoveFirst(candidates, group);
        const std::optional<LayerRange> range = TakeTopPlaces(table);
        if (!range)
            break;
        group->priority = 1;
        group->range = *range;
    }
    // Moves the groups that were not chosen behind those that were, as lower priorities are dealt
    // first. With candidates of priority 1, 1 and 3, if one of the first two is chosen it keeps 1
    // and the others become 2 and 4. The addition saturates, so the highest `int` does not wrap
    // round to the front.
    for (ChipGroupProfile* group : candidates)
        group->priority = Saturating::Add(group->priority, 1);
}

}
