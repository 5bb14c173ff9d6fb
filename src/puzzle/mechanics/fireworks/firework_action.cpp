/*
 * Turns matched or bombed fireworks into a volley that hits three tiles of one type. A match sets
 * _scheduled, and ActionAwaited then picks the action; a bomb picks it by itself after a short
 * delay. Execute waits on _collapseCts until the match has collapsed, chooses the targets, lets
 * FireworksEffect play and reports the hits. _lastTriplets carries the starting places from the
 * events to the effect.
 */
#include "puzzle/mechanics/fireworks/firework_action.h"

#include "core/logging/log.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/action_effect_provider.h"
#include "puzzle/mechanics/fireworks/fireworks_effect.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

constexpr int TripletSize = 3;

bool IsFirework(const std::string& type) {
    return type == MahjongConst::Chips::FIREWORK;
}

}

void FireworkAction::OnTripletFound(const ChipTriplet& triplet) {
    _scheduled = IsFirework(triplet.B().Type);
    if (!_scheduled)
        return;
    _lastTriplets = {triplet};
    // A turn that already waits for an earlier triplet must not be left waiting.
    if (const auto earlier = std::exchange(_collapseCts, CompletionSource<>()))
        earlier->TrySet();
}

void FireworkAction::OnTripletCollapse(const ChipTriplet& triplet) {
    // These snapshots are from the slot row, where the player last saw the fireworks.
    if (IsFirework(triplet.B().Type))
        _lastTriplets = {triplet};
    if (_collapseCts)
        _collapseCts->TrySet();
}

void FireworkAction::OnActionEnded(ActionTypes action, const ActionPayload& payload) {
    if (action != Type())
        return;
    if (payload.empty() || !std::any_cast<std::vector<ChipInfo>>(&payload.front())) {
        Log::Mahjong::Error("Can't get chips of action {0}, payload: {1}", ToString(action),
                            payload.empty() ? "" : payload.front().type().name());
    } else if (_collapseCts) {
        // Fireworks that the rockets hit arm the action again, and never collapse in the row.
        _collapseCts->TrySet();
    }
}

void FireworkAction::OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) {
    std::vector<ChipInfo> fireworks = chips;
    std::erase_if(fireworks, [](const ChipInfo& chip) { return !IsFirework(chip.Type); });
    if (Count(fireworks) < TripletSize)
        return;
    _lastTriplets.clear();
    // Only full triplets count: of seven fireworks, i = 0 and i = 3 give two triplets, and the
    // seventh is dropped.
    for (int i = 0; i + TripletSize <= Count(fireworks); i += TripletSize)
        _lastTriplets.push_back({{fireworks[i], fireworks[i + 1], fireworks[i + 2]}});
    PickAfterBomb();
}

Task<> FireworkAction::PickAfterBomb() {
    co_await Delay(0.05f);
    PickAction();
}

void FireworkAction::ActionAwaited() {
    if (_scheduled)
        PickAction();
}

Task<> FireworkAction::Execute(CancellationToken ct) {
    // Cleared before the wait, so that this triplet is not picked twice, while one found during
    // the wait can still set it again.
    _scheduled = false;
    // Empty if no fireworks were ever matched, as when a bomb sets off the first volley. A source
    // that is already set lets the turn go on at once.
    if (_collapseCts)
        co_await WithCancellation(_collapseCts->GetTask(), ct);

    // Read after the wait, so that the choice is made from the tiles that are left once the match
    // has collapsed.
    const ChipList chips = FilterChips(_fieldManager->Field()->Chips());
    std::vector<ChipInfo> hits;
    if (const Handle<FireworksEffect> effect = _effectProvider->Create<FireworksEffect>(Type())) {
        effect->Initialize(_fieldManager.Get());
        if (Count(chips) >= TripletSize) {
            const std::vector<ChipInfo> targets = Snapshots(SelectTriplets(chips));
            // Listeners hear of the targets before the rockets fly, while the tiles still exist.
            CallStarted({targets});
            hits = co_await effect->Execute(_lastTriplets, targets, ct);
        } else {
            co_await effect->FakeExecute(_lastTriplets, ct);
        }
    }
    // Not awaited: the end is reported one frame later, with an empty list if there were no
    // targets or no effect.
    EndNextFrame(std::move(hits));
}

Task<> FireworkAction::EndNextFrame(std::vector<ChipInfo> hits) {
    co_await NextFrame();
    CallEnded({hits});
}

std::vector<ChipInfo> FireworkAction::Snapshots(const ChipList& chips) const {
    std::vector<ChipInfo> snapshots;
    for (const Handle<IChip>& chip : chips) {
        // A tile outside the hand has no index there, and its snapshot gets no slot.
        const int slot = IndexOf(_chipCollector->Hand(), chip);
        snapshots.emplace_back(chip, slot < 0 ? std::nullopt : std::optional(slot));
    }
    return snapshots;
}

ChipList FireworkAction::FilterChips(ChipList chips) {
    std::erase_if(chips, [](const Handle<IChip>& chip) { return IsNull(chip); });
    // Exactly three tiles skip this filter, so a last triplet of fireworks can be hit. With nine
    // tiles of which three are fireworks, six remain.
    if (Count(chips) != TripletSize)
        std::erase_if(chips, [](const Handle<IChip>& chip) { return IsFirework(chip->Type); });
    return chips;
}

ChipList FireworkAction::SelectTriplets(ChipList chips) {
    // Needs at least one tile. The draw is over tiles, not types, so a type with six tiles is
    // twice as likely as one with three.
    const std::string type = Random::Shared().Pick(chips)->Type;
    std::erase_if(chips, [&](const Handle<IChip>& chip) { return chip->Type != type; });
    // Ascending layers put the lowest tiles first, and the cut below keeps those: layers 4, 0, 2,
    // 1 leave 0, 1, 2.
    std::ranges::stable_sort(chips, {}, [](const Handle<IChip>& chip) { return chip->Layer(); });
    chips.resize(std::min(Count(chips), TripletSize));
    return chips;
}

}
