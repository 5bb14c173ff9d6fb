/*
 * Shows a volley: it darkens the board, sends one rocket to each target, destroys the targets
 * together and removes itself. Initialize must come first, since it supplies the field and
 * collects the rockets. Execute splits the targets into groups and runs a ChipDestroy for each,
 * which lifts the tile, moves it away from close neighbours and awaits its rocket. FakeExecute
 * only bursts the rockets, for when there is nothing to hit.
 */
#include "puzzle/mechanics/fireworks/fireworks_effect.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/tween/tween.h"
#include "puzzle/chip/mechanics_effect.h"
#include "puzzle/mechanics/views/debris.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle/utils/chip_scopes.h"
#include "puzzle/utils/ui_scopes.h"

namespace Mahjong::Mechanics {

namespace {

using Core::SoundSystem::BlockersSoundType;

/// Lifts a target above the darkened board.
constexpr int TargetLift = 20;

// Needs at least one tile, as it divides by their number. The nudge is random, so two calls for
// the same tiles may differ slightly.
Vec2 FindCenter(const std::vector<ChipInfo>& chips) {
    // The nudge gives tiles that lie exactly on one another a side to part to.
    Vec2 sum(0.1f * RandomDirection().x, 0);
    for (const ChipInfo& chip : chips)
        sum += Vec2(chip.Position);
    return sum / static_cast<float>(chips.size());
}

auto Nearest(const std::vector<ChipInfo>& chips, Vec2 point) {
    return std::ranges::min_element(chips, {},
                                    [=](const ChipInfo& chip) { return glm::distance(Vec2(chip.Position), point); });
}

std::vector<ChipInfo> Flatten(const std::vector<ChipTriplet>& triplets) {
    std::vector<ChipInfo> chips;
    for (const ChipTriplet& triplet : triplets)
        chips.insert(chips.end(), triplet.Items.begin(), triplet.Items.end());
    return chips;
}

}

REGISTER_TYPE(FireworksEffect);

// Each tile of a group asks with the same stored Center, so they agree on which one stays. In a
// pair both move.
bool FireworksEffect::Group::NeedToMove(const ChipInfo& chip) const {
    return Chips.size() < 3 || Nearest(Chips, Center)->Chip != chip.Chip;
}

FireworksEffect& FireworksEffect::Initialize(Handle<IFieldManager> fieldManager) {
    _fieldManager = std::move(fieldManager);
    _rockets = GetComponentsInChildren<FireworkRocket>(Search::All);
    // Hidden until a flight or a burst activates them.
    for (const Handle<FireworkRocket>& rocket : _rockets)
        rocket->GetNode().SetActive(false);
    return *this;
}

Task<std::vector<ChipInfo>> FireworksEffect::Execute(std::vector<ChipTriplet> triplets, std::vector<ChipInfo> targets,
                                                     CancellationToken ct) {
    // Both scopes last until the coroutine ends, also when it ends by an exception.
    const DisableInteractionScope noTaps(_fieldManager);
    const NoBoosterUIScope noBoosters(_uiManager, ct);
    TintBackground(_activeColor, ct);
    // Darkens the whole board. ChipDestroy brightens the targets again, and OverlapUpdate runs
    // once they are destroyed.
    for (const Handle<IChip>& chip : _fieldManager->Field()->Chips()) {
        if (chip)
            chip->SetOverlap(true);
    }

    const std::vector<ChipInfo> starts = Flatten(triplets);
    std::vector<ChipInfo> result;
    std::vector<Task<>> hits;
    for (const Group& group : MakeGroups(targets)) {
        for (ChipInfo target : group.Chips) {
            // The index ties together the starting place, the rocket and the layer: the first
            // target takes starts[0] and rocket 0. There must be a start and a rocket for each
            // target, or at() throws.
            const int index = Count(result);
            target.Update();
            result.push_back(target);
            hits.push_back(ChipDestroy(target, index, starts.at(index).Position, group, ct));
        }
    }
    _soundService->PlaySound(BlockersSoundType::RocketFlyLong);
    co_await WhenAll(std::move(hits));
    // A cancelled rocket ends its task normally, so this check is what keeps a cancelled volley
    // from destroying its targets.
    ct.ThrowIfCancelled();

    DestroyTargets(targets);
    Shake(ct);
    _fieldManager->OverlapUpdate();
    TintBackground(_disabledColor, ct);
    // Not awaited, so the turn goes on while the sparks still fly.
    RemoveLater();
    co_return result;
}

Task<> FireworksEffect::FakeExecute(std::vector<ChipTriplet> triplets, CancellationToken ct) {
    const std::vector<ChipInfo> fireworks = Flatten(triplets);
    // The shorter list sets the limit: six fireworks and three rockets give three bursts. A tile
    // that was in the slot row bursts there, and any other at its place on the field.
    for (int i = 0; i < std::min(Count(fireworks), Count(_rockets)); ++i)
        _rockets[i]->Boom(fireworks[i].SlotPosition.value_or(fireworks[i].Position));
    _soundService->PlaySound(BlockersSoundType::RocketFlyShort);
    // More than one comes from a bomb, which has shaken the camera already.
    if (triplets.size() < 2)
        Shake(ct);
    RemoveLater();
    return {};
}

// Starts each group from the tile nearest to the centre of those given. With a distance of 1 and
// tiles at x = 0, 0.9 and 1.8, the seed is 0.9 and takes both others; from 0 it would miss 1.8.
std::vector<FireworksEffect::Group> FireworksEffect::MakeGroups(std::vector<ChipInfo> chips) const {
    const Vec2 center = FindCenter(chips);
    std::vector<Group> groups;
    while (!chips.empty()) {
        const auto nearest = Nearest(chips, center);
        // A copy, since the erase below ends the iterator and isClose still needs the position.
        const ChipInfo seed = *nearest;
        chips.erase(nearest);

        Group group{.Chips = {seed}, .Center = {}};
        const auto isClose = [&](const ChipInfo& chip) {
            return glm::distance(Vec2(chip.Position), Vec2(seed.Position)) <= _minClusterDistance;
        };
        // Copying and erasing share one test, so each tile lands in exactly one group.
        std::ranges::copy_if(chips, std::back_inserter(group.Chips), isClose);
        std::erase_if(chips, isClose);
        group.Center = FindCenter(group.Chips);
        groups.push_back(std::move(group));
    }
    return groups;
}

Task<> FireworksEffect::ChipDestroy(ChipInfo target, int index, Vec3 start, Group group, CancellationToken ct) {
    const Handle<IChip> chip = target.Chip;
    if (IsNull(chip))
        co_return;
    // Targets from the same layer stay apart by their index: from layer 5, indices 0, 1 and 2 go
    // to 25, 27 and 29.
    chip->PlaceOnLayer(chip->Layer() + TargetLift + 2 * index);
    chip->SetOverlap(false);
    // The rocket follows the tile's root, so it still meets a tile that ChipMove shifts during the
    // flight. A cancelled hover does not break off the wait for the others.
    co_await WhenAll(SuppressCancellation(chip->Get<MechanicsEffect>()->PlayHoverScale()),
                     _rockets.at(index)->Execute(start, PositionWrapper(&chip->Root()), _animationTime, ct),
                     ChipMove(target, group, ct));
    // The tile may have gone during the wait.
    if (chip)
        chip->Root().SetLocalScale(1);
}

Task<> FireworksEffect::ChipMove(const ChipInfo& target, const Group& group, CancellationToken ct) const {
    IChip& chip = *target.Chip;
    if (!group.MoveChips() || !chip.OnField() || chip.Transition().IsMove() || !group.NeedToMove(target))
        return {};
    const Vec2 away = chip.Position() - group.Center;
    // Far enough from the centre already.
    if (glm::length(away) >= _targetsOffset)
        return {};
    const Vec2 jitter = RandomDirection() * RandomIn(0, _randomizePosition);
    // With the centre at (2, 0), an offset of 1 and a tile at (2.5, 0), the place is (3, 0) before
    // the jitter.
    const Vec2 place = group.Center + Normalized(away) * _targetsOffset + jitter;
    return chip.Get<MechanicsEffect>()->PlayMove(Vec3(place, 0), _chipMoveCurve, _chipsMoveTime, ct);
}

void FireworksEffect::DestroyTargets(const std::vector<ChipInfo>& targets) {
    // Leaves out tiles that vanished during the flight, so Number counts only those that are
    // really destroyed.
    ChipList chips;
    for (const ChipInfo& target : targets) {
        if (NotNull(target.Chip))
            chips.push_back(target.Chip);
    }
    _chipCollector->ExternalTriplet(chips);
    for (int i = 0; i < Count(chips); ++i)
        _fieldManager->DestroyChip(chips[i], {.Number = i});
}

void FireworksEffect::TintBackground(Color color, CancellationToken ct) {
    Tweens::Tint(_background, color, _colorTime).SetEase(Ease::InOutSine).Wait(ct);
}

void FireworksEffect::Shake(CancellationToken ct) {
    _cameraAnimations->ShakeMedium(ct);
    _vibrate->VibrateMedium();
}

Task<> FireworksEffect::RemoveLater() {
    // The token ends the wait if the effect is destroyed earlier.
    co_await Delay(_lingerTime, DestroyToken());
    GetNode().Destroy();
}

}
