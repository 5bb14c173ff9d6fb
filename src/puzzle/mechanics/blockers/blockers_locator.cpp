/*
 * Keeps the registration of blockers by tile and derives from it whether each tile is blocked.
 * Attach and Detach write every registration twice, to the groups here and to the tile's node in
 * the chip graph, while a blocker's change event leads back to UpdateChip for each of its targets.
 * Neighbour and overlap queries scan the present shapes on the field, but BlockedBy follows the
 * graph's links. Until Initialize has supplied a graph and a field, node lookups give null and
 * scans give empty lists.
 */
#include "puzzle/mechanics/blockers/blockers_locator.h"

#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"

namespace Mahjong::Mechanics {

namespace {

/// The widest gap across which two tiles are still neighbours.
constexpr Vec2 HorizontalReach{0.1f, 0};
constexpr Vec2 VerticalReach{0, 0.17f};

}

// The graph and the field are kept as owning refs, the collector and the field manager only as
// handles, so something else must keep those two alive while they are used.
void BlockersLocator::Initialize(Ref<ChipGraph> chipGraph, Ref<IField> field, Ref<Game::IChipCollector> collector,
                                 Ref<IFieldManager> fieldManager) {
    _groups.clear();
    _chipGraph = std::move(chipGraph);
    _field = std::move(field);
    _collector = collector;
    _fieldManager = fieldManager;
}

void BlockersLocator::Add(const Ref<IBlocker>& blocker) {
    // A blocker with several targets is filed under each of them but subscribed once, since one
    // change event refreshes all its targets.
    for (const Handle<IChip>& chip : blocker->Targets())
        Attach(blocker, chip);
    blocker->OnBlockChanged.Subscribe(this, &BlockersLocator::OnBlockerChanged);
}

void BlockersLocator::UpdateChips() {
    for (const Handle<IChip>& chip : _groups.Keys())
        UpdateChip(chip);
}

void BlockersLocator::Change(const Ref<IBlocker>& blocker, const Handle<IChip>& from, const Handle<IChip>& to) {
    // The result of Detach is not looked at, so the blocker lands on `to` even if it was not on
    // `from`. Neither tile's flag is recomputed here.
    Detach(blocker, from);
    Attach(blocker, to);
}

void BlockersLocator::Remove(const Ref<IBlocker>& blocker) {
    for (const Handle<IChip>& chip : blocker->Targets())
        Remove(blocker, chip);
    // The other overload unsubscribes only after a successful detach, so this call also covers a
    // blocker that was registered on none of its targets.
    blocker->OnBlockChanged.Unsubscribe(this);
}

void BlockersLocator::Remove(const Ref<IBlocker>& blocker, const Handle<IChip>& target) {
    if (!Detach(blocker, target))
        return;
    // Recomputed after the detach and from the whole list: of two blocking blockers on a tile,
    // removing one leaves the tile blocked.
    UpdateChip(target);
    blocker->OnBlockChanged.Unsubscribe(this);
}

void BlockersLocator::Break(const Ref<IBlocker>& blocker) {
    // The registration goes first, so the targets' flags no longer count this blocker by the time
    // it is disposed and the listeners of OnBroken run.
    Remove(blocker);
    blocker->Dispose({DestroyModes::Animated});
    OnBroken.Invoke(blocker);
}

void BlockersLocator::Attach(const Ref<IBlocker>& blocker, const Handle<IChip>& chip) {
    _groups[chip].push_back(blocker);
    // A tile that came after the graph was built has no node, and then the group alone holds the
    // blocker. The node also skips fake blockers, so the two lists may differ.
    if (ChipNode* node = NodeOf(chip))
        node->Blockers->Add(blocker);
}

bool BlockersLocator::Detach(const Ref<IBlocker>& blocker, const Handle<IChip>& chip) {
    BlockerList* group = _groups.Find(chip);
    if (!group || !RemoveFirst(*group, blocker))
        return false;
    if (ChipNode* node = NodeOf(chip))
        node->Blockers->Remove(blocker);
    return true;
}

void BlockersLocator::UpdateChip(const Handle<IChip>& chip) {
    // An emptied list stays in the map and gives false here, which is what frees a tile after its
    // last blocker goes. A tile that never had an entry keeps its flag.
    if (const BlockerList* group = _groups.Find(chip); group && chip)
        chip->IsBlocked = std::ranges::any_of(*group, [](const Ref<IBlocker>& blocker) { return blocker->IsBlock(); });
}

void BlockersLocator::OnBlockerChanged(IBlocker& blocker, bool) {
    // The event's new value is ignored, because other blockers on the same tile may still block
    // it.
    for (const Handle<IChip>& chip : blocker.Targets())
        UpdateChip(chip);
}

bool BlockersLocator::Holds(const Ref<IBlocker>& blocker) const {
    return std::ranges::any_of(_groups, [&](const auto& group) { return Contains(group.second, blocker); });
}

bool BlockersLocator::HasAny() const {
    return std::ranges::any_of(_groups, [](const auto& group) { return !group.second.empty(); });
}

BlockerList BlockersLocator::GetBlockers(MechanicsTypes mechanicsType) const {
    // A blocker that covers two tiles stands in two groups, and the set keeps it from being listed
    // twice.
    OrderedSet<Ref<IBlocker>> found;
    for (const auto& [chip, group] : _groups) {
        for (const Ref<IBlocker>& blocker : group) {
            if (blocker->Type() == mechanicsType)
                found.Add(blocker);
        }
    }
    return found.Items();
}

std::vector<MechanicsTypes> BlockersLocator::UniqueMechanics() const {
    OrderedSet<MechanicsTypes> types;
    for (const auto& [chip, group] : _groups) {
        for (const Ref<IBlocker>& blocker : group)
            types.Add(blocker->Type());
    }
    if (!FindChips([](const IChip& chip) { return chip.Type == MahjongConst::Chips::FIREWORK; }).empty())
        types.Add(MechanicsTypes::Rockets);
    return types.Items();
}

ChipList BlockersLocator::LoadNeighbours(const Handle<IChip>& chip) const {
    ChipList neighbours;
    if (!chip)
        return neighbours;
    const Rect own = chip->Shape();
    for (const Vec2& reach : {HorizontalReach, VerticalReach}) {
        // Only one axis is widened in each pass. A tile spanning 0 to 1 in x reaches from -0.1 to
        // 1.1, so one that starts at 1.05 in the same row is found, while one with a gap on both
        // axes is found by neither pass.
        const Rect widened = Rect::FromMinMax(own.Min() - reach, own.Max() + reach);
        const ChipList found = FindChips(
            [&](const IChip& other) { return other.Shape().Overlaps(widened) && !other.Shape().Overlaps(own); });
        neighbours.insert(neighbours.end(), found.begin(), found.end());
    }
    return neighbours;
}

void BlockersLocator::CacheNeighbours(const Handle<IChip>& chip) {
    const ChipList neighbours = LoadNeighbours(chip);
    if (ChipNode* node = NodeOf(chip))
        node->Blockers->AddNeighbours(neighbours);
    for (const Handle<IChip>& neighbour : neighbours)
        AddNeighbour(neighbour, chip);
}

void BlockersLocator::AddNeighbour(const Handle<IChip>& target, const Handle<IChip>& neighbour) {
    if (ChipNode* node = NodeOf(target))
        node->Blockers->AddNeighbour(neighbour);
}

ChipList BlockersLocator::GetDynamicNeighbours(const Handle<IChip>& chip) const {
    const ChipNode* node = NodeOf(chip);
    return node ? node->Blockers->DynamicNeighbours() : ChipList();
}

ChipList BlockersLocator::GetStaticNeighbours(const Handle<IChip>& chip) const {
    const ChipNode* node = NodeOf(chip);
    return node ? node->Blockers->StaticNeighbours() : ChipList();
}

void BlockersLocator::UpdateStaticNeighbours(const Handle<IChip>& chip) {
    if (ChipNode* node = NodeOf(chip))
        node->Blockers->UpdateNeighbours();
}

ChipList BlockersLocator::GetUnder(const Handle<IChip>& chip) const {
    if (!chip)
        return {};
    // The test is on the centre point, so a lower tile that is merely clipped at an edge is left
    // out.
    return FindChips(
        [&](const IChip& other) { return other.Layer() < chip->Layer() && other.Shape().Contains(chip->Position()); });
}

ChipList BlockersLocator::BlockedBy(const Handle<IChip>& chip) const {
    ChipList covered;
    if (const ChipNode* node = NodeOf(chip)) {
        // Children lie at any depth below, and they are not tested for being on the field, so the
        // list can hold tiles that have gone.
        for (const ChipNode* child : node->Children)
            covered.push_back(child->Chip);
    }
    return covered;
}

ChipList BlockersLocator::FutureCollide(const Handle<IChip>& target) const {
    if (!target)
        return {};
    // The target is measured where it will come to rest, the others where they are now. The target
    // itself is excluded, as it may already overlap its own home.
    const Rect home = target->ChipShape().GetRect(target->RootPosition);
    return FindChips([&](const IChip& other) { return &other != target.Get() && other.Shape().Overlaps(home); });
}

ChipNode* BlockersLocator::NodeOf(const Handle<IChip>& chip) const {
    return _chipGraph ? _chipGraph->GetNode(chip) : nullptr;
}

ChipList BlockersLocator::FindChips(const std::function<bool(const IChip&)>& matches) const {
    ChipList found;
    if (!_field)
        return found;
    for (const Handle<IChip>& chip : _field->Chips()) {
        // The null test has to come first, since `matches` takes a reference.
        if (NotNull(chip) && matches(*chip))
            found.push_back(chip);
    }
    return found;
}

}
