/*
 * Moves gulls between tiles as the field changes. Field events reach the controller, which gathers
 * the open tiles, gives each free gull one of them and dismisses gulls when too few remain. The
 * blocker allows one flight at a time through `_busy` and one farewell through `_disposed`, and
 * passes animations on to its view if it has one. For a move, the registration changes first, then
 * the blocker's target, and then the bird flies.
 */
#include "puzzle/mechanics/gull/gull_blocker.h"

#include "puzzle/effects/shuffle_state.h"
#include "puzzle/field/field.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"
#include "puzzle/mechanics/booster_awaiter.h"
#include "puzzle/mechanics/bubble_gum/bubble_blocker.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

class BombWaitGulls : public BoosterAwaiterBase {
public:
    std::vector<BoosterType> BoosterTypes() const override { return {BoosterType::Bomb}; }
    Task<> Wait() override { return WaitForBusy(_locator->GetBlockers<GullBlocker>(MechanicsTypes::Gull)); }

private:
    Inject<BlockersLocator> _locator;
};

class GullBlockersCreator : public SimpleBlockerCreator<GullBlocker> {
public:
    using SimpleBlockerCreator::SimpleBlockerCreator;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        SimpleBlockerCreator::CreateBlockers(field, options);
        // Checked after the base has placed the gulls, so a level without them adds no wait to the
        // bomb.
        if (!_blockersLocator->GetBlockers(_mechanicsType).empty())
            _boosterAwaiter->Add(New<BombWaitGulls>());
    }
};

ChipList ChipsOf(const std::vector<ChipInfo>& infos) {
    ChipList chips;
    for (const ChipInfo& info : infos)
        chips.push_back(info.Chip);
    return chips;
}

class GullBlockerController : public BlockerControllerBase<GullBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

    void Initialize(const InitializeData& data) override { _field = data.Field; }
    void OnChipLateRemovedFromField(const ChipInfo&) override { MakeGullFly({}); }
    void OnGloveReturn(const ChipInfo& chip) override { OnBoomerangReturn({chip}); }
    void OnBombStarted(const std::vector<ChipInfo>& chips) override { MakeGullFlyAfter(0.25f, ChipsOf(chips)); }
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override { MakeGullSit(ChipsOf(chips)); }

    void OnBoomerangReturn(const std::vector<ChipInfo>& chips) override {
        // Tiles that the returning ones will cover may be open now, but make no perch.
        ChipList soonCovered;
        for (const ChipInfo& chip : chips)
            std::ranges::copy(_blockersLocator->FutureCollide(chip.Chip), std::back_inserter(soonCovered));
        MakeGullFly(soonCovered);
    }

    void OnShuffleEffect(int state) override {
        for (const Ref<GullBlocker>& gull : Blockers()) {
            if (state == Effects::ShuffleState::Flying)
                gull->StartDrunk();
            else if (state == Effects::ShuffleState::Landing)
                gull->EndDrunk();
        }
    }

private:
    /// With fewer, the gull would take the player's last free tile.
    static constexpr int LeastPerches = 2;

    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override { MakeGullFlyAfter(0.15f, ChipsOf(chips)); }

    // The list is taken by value, because it must last through the delay.
    Task<> MakeGullFlyAfter(float seconds, ChipList ignore) {
        co_await Delay(seconds);
        MakeGullFly(ignore);
    }

    void MakeGullFly(const ChipList& ignore) {
        const std::vector<Ref<GullBlocker>> gulls = Blockers();
        ChipList perches = GetFieldChips(*_field);
        // A tile already held by a gull is out too, so no gull is sent to its own place or to
        // another's.
        std::erase_if(perches, [&](const Handle<IChip>& chip) {
            return chip->Overlap() || FirstOn(gulls, chip) || Contains(ignore, chip) || IsLeavingInABubble(chip);
        });
        // Perches are shared out from one list: with three of them and three idle gulls, the first
        // two fly, leaving one perch, and the third gull is dismissed.
        for (const Ref<GullBlocker>& gull : gulls) {
            // Tested before Busy, so a gull in flight can be dismissed as well; DisposeCallback
            // lets it land first.
            if (Count(perches) < LeastPerches) {
                gull->DisposeCallback({this, [this, gull] { RemoveBlocker(gull); }}, {DestroyModes::Animated});
            } else if (!gull->Busy() && !gull->Disposed()) {
                const Handle<IChip> perch = Random::Shared().Pick(perches);
                // Needs the old target, so it comes before ChangeTarget. The checks above match
                // those in ChangeTarget; without them the registration could move while the gull
                // stays.
                ChangeBlocker(gull, gull->Target(), perch);
                gull->ChangeTarget(perch);
                RemoveFirst(perches, perch);
            }
        }
    }

    /// A bubble's tiles enter the row one by one, and a gull that set out for the second could not turn back.
    bool IsLeavingInABubble(const Handle<IChip>& chip) const {
        return std::ranges::any_of(_blockersLocator->GetBlockers(chip), [](const Ref<IBlocker>& blocker) {
            const Ref<BubbleBlocker> bubble = blocker.As<BubbleBlocker>();
            return bubble && bubble->Collected();
        });
    }

    // Gulls in flight, or on a tile in the list, are left out.
    void MakeGullSit(const ChipList& ignore) {
        for (const Ref<GullBlocker>& gull : Blockers()) {
            if (!gull->Busy() && !Contains(ignore, gull->Target()))
                gull->SitDown();
        }
    }

    Ref<IField> _field;
};

}

REGISTER_BLOCKER(Gull, GullBlockersCreator, GullBlockerController);

GullBlocker::GullBlocker(Handle<IChip> target, Handle<IBlockerView> view)
    : BlockerBase(std::move(target), view), _gullView(view.As<IGullBlockerView>()) {
    SetIsBlock(true);
}

Task<> GullBlocker::ChangeTarget(Handle<IChip> target) {
    if (_busy || _disposed)
        co_return;
    // The target changes at take-off, so the blocker holds the new tile during the flight.
    SetTarget(target);
    _busy = true;
    const Finally landed([this] { _busy = false; });
    if (_gullView)
        co_await _gullView->FlyTo(target);
}

void GullBlocker::Tell(void (IGullBlockerView::*animation)()) {
    if (_gullView && !_disposed)
        (_gullView.Get()->*animation)();
}

Task<> GullBlocker::DisposeCallback(Callback<> callback, DisposeArgs args) {
    // Set before the wait, so no new flight can start; a second call ends here without calling
    // back.
    if (std::exchange(_disposed, true))
        co_return;
    if (_busy)
        co_await WaitWhile([this] { return _busy; });
    // Runs before Dispose, so the controller drops the blocker before it is disposed.
    callback();
    Dispose(args);
}

void GullBlocker::Dispose(DisposeArgs args) {
    _disposed = true;
    BlockerBase::Dispose(args);
}

}
