/*
 * Places maps on routes of tiles and rolls each one up as tiles leave the field. The creator sorts
 * every group of the options into a route and caches the neighbours of its tiles. The controller
 * turns a leaving tile into damage: a tile of the route releases itself, and one beside the tail
 * releases the tail. The map then rolls on by itself until its tail has a neighbour outside the
 * route, or nothing is left and it is destroyed. MapBlocker keeps the route and passes changes to
 * its view until it is disposed.
 */
#include "puzzle/mechanics/map/map_blocker.h"

#include "puzzle/api/mechanics_options.h"
#include "puzzle/effects/shuffle_state.h"
#include "puzzle/field/field.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"

namespace Mahjong::Mechanics {

namespace {

class MapBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (MapOptions::Group group : options.MapOptions.Groups) {
            std::ranges::stable_sort(group.Items, {}, &MapOptions::Item::Order);
            ChipList route;
            for (const MapOptions::Item& item : group.Items) {
                // Tiles that the field does not find are skipped, so a route may be shorter than
                // its group. An empty one is never placed, which gives a new map a head and a
                // tail.
                if (const Handle<IChip> chip = field.GetChipByGuid(item.Guid)) {
                    route.push_back(chip);
                    _blockersLocator->CacheNeighbours(chip);
                }
            }
            if (!route.empty())
                Place<MapBlocker>(route);
        }
    }
};

class MapBlockerController : public BlockerControllerBase<MapBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

    void OnChipPreRemovedFromField(const ChipInfo& chip) override { RemoveChip(chip.Chip); }
    void OnChipTakenByBomb(const ChipInfo& chip) override { RemoveChip(chip.Chip); }

    void OnChipsBombDestroyed(const std::vector<ChipInfo>&) override {
        for (const Ref<MapBlocker>& map : Blockers()) {
            map->Play(EffectTypes::Regular);
            // Any tile left may become the tail later, and Damage asks for the static neighbours
            // of the tail.
            for (const Handle<IChip>& chip : map->Targets())
                _blockersLocator->UpdateStaticNeighbours(chip);
        }
    }

    void OnShuffleEffect(int state) override {
        for (const Ref<MapBlocker>& map : Blockers()) {
            if (state == Effects::ShuffleState::Start)
                map->Hide();
            else if (state == Effects::ShuffleState::AfterLanding)
                map->Show();
            else if (state == Effects::ShuffleState::End)
                map->Play(EffectTypes::Regular);
        }
    }

private:
    enum class DamageTypes { None, Damage, Destroy };

    /// A rocket may take the last tile beside a tail, and nothing else would ever free that tail.
    void HandleFireworksEnd(const std::vector<ChipInfo>& chips) override {
        for (const ChipInfo& chip : chips)
            RemoveChip(chip.Chip);
    }

    void RemoveChip(const Handle<IChip>& chip) {
        for (const Ref<MapBlocker>& map : Blockers()) {
            // The view starts one move to the final tail, however many tiles rolled off.
            if (Damage(map, chip) == DamageTypes::Damage && UpdateTail(map))
                map->Update(map->Tail());
        }
    }

    DamageTypes Damage(const Ref<MapBlocker>& map, const Handle<IChip>& chip) {
        const bool onRoute = Contains(map->Targets(), chip);
        if (!onRoute && !Contains(_blockersLocator->GetStaticNeighbours(map->Tail()), chip))
            return DamageTypes::None;
        // With a route A, B, C, taking B releases B even when it also stands beside the tail C; a
        // tile off the route that is next to C releases C.
        const Handle<IChip> released = onRoute ? chip : map->Tail();
        RemoveBlockerChip(map, released);
        if (!map->RemoveChip(released))
            return DamageTypes::Damage;
        Destroy(map, DestroyModes::Animated);
        return DamageTypes::Destroy;
    }

    /// Rolls on until the tail has a neighbour that can free it. Answers whether any of the map is left.
    bool UpdateTail(const Ref<MapBlocker>& map) {
        // Each pass releases the tail itself, so the route gets shorter and the loop must end. If
        // C in A, B, C touches only B, it goes, and B is asked next. The tail is not null here, as
        // the last Damage left at least one tile on the field.
        while (!HasOutsideNeighbour(*map)) {
            if (Damage(map, map->Tail()) == DamageTypes::Destroy)
                return false;
        }
        return true;
    }

    bool HasOutsideNeighbour(const MapBlocker& map) const {
        const ChipList route = map.Targets();
        return std::ranges::any_of(_blockersLocator->GetDynamicNeighbours(map.Tail()), [&](const Handle<IChip>& chip) {
            return IsOnField(chip) && !Contains(route, chip);
        });
    }
};

}

REGISTER_BLOCKER(Map, MapBlockerCreator, MapBlockerController);

MapBlocker::MapBlocker(ChipList route, Handle<IBlockerView> view)
    : _route(std::move(route)), _view(ViewAs<IMapBlockerView>(view)) {
    _view->Initialize(_route);
    _view->SetTail(Tail());
}

int MapBlocker::Hp() const {
    return static_cast<int>(std::ranges::count_if(_route, [](const Handle<IChip>& chip) { return IsOnField(chip); }));
}

bool MapBlocker::RemoveChip(const Handle<IChip>& chip) {
    if (Hp() < 1)
        return true;
    // The tile is out of the route before the second count, so it no longer counts even if it
    // still stands on the field.
    if (RemoveFirst(_route, chip) && _view)
        _view->ChipRemoved(chip);
    return Hp() < 1;
}

void MapBlocker::Update(const Handle<IChip>& tail) {
    if (_view)
        _view->UpdateTail(tail);
}

void MapBlocker::SetVisibility(bool visible) {
    if (_view)
        _view->SetVisibility(visible);
}

void MapBlocker::Play(EffectTypes effect) {
    if (_view)
        _view->Play(effect);
}

void MapBlocker::Booster(BoosterType booster, bool start) {
    if (_view)
        _view->Booster(booster, start);
}

void MapBlocker::Dispose(DisposeArgs args) {
    if (const Handle<IMapBlockerView> view = std::exchange(_view, nullptr))
        view->Dispose(args);
}

}
