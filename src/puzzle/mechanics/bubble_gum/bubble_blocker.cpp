/*
 * Places a bubble on each pair of tiles that the options name, and turns a tap on either tile into
 * taking both. The controller looks the bubble up by tile, asks whether it yields, and gives the
 * tiles with the bubble's animation to the collector. The bubble is destroyed once that animation
 * completes with true. Bombs and fireworks skip the collecting and destroy it after a short delay.
 */
#include "puzzle/mechanics/bubble_gum/bubble_blocker.h"

#include "puzzle/api/mechanics_options.h"
#include "puzzle/game/chip_collector.h"
#include "puzzle/mechanics/blockers/blocker_kinds.h"

namespace Mahjong::Mechanics {

namespace {

class BubbleBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const BubbleOptions::Group& group : options.BubbleOptions.Groups) {
            // The slot row can take one tile more than it has room for, so a bubble is a pair or nothing.
            if (const ChipList chips = FindChips(field, group.Cards); Count(chips) == 2)
                Place<BubbleBlocker>(chips);
        }
    }
};

class BubbleBlockerController : public BlockerControllerBase<BubbleBlocker> {
public:
    using BlockerControllerBase::BlockerControllerBase;

    void OnBlockedClick(const Handle<IChip>& chip) override { TryCollect(chip); }
    void OnChipTakenByBomb(const ChipInfo& chip) override { ForceRemoveAfter(0.05f, {chip}); }

private:
    void HandleFireworksStart(const std::vector<ChipInfo>& chips) override { ForceRemoveAfter(0.1f, chips); }

    Ref<BubbleBlocker> BubbleAround(const Handle<IChip>& chip) const {
        for (const Ref<BubbleBlocker>& bubble : Blockers()) {
            if (Contains(bubble->Targets(), chip))
                return bubble;
        }
        return nullptr;
    }

    void TryCollect(const Handle<IChip>& chip) {
        const Ref<BubbleBlocker> bubble = BubbleAround(chip);
        // The collected flag is up while a collect runs, so a second tap cannot hand in the same
        // pair again.
        if (!Collector().HasFree() || !bubble || bubble->Collected())
            return;
        if (!bubble->YieldsToTap())
            return bubble->PlayBlocked();
        ChipList chips = bubble->Targets();
        // The pair is handed over from left to right; tiles with the same x keep their order.
        std::ranges::stable_sort(chips, {}, [](const Handle<IChip>& held) { return held->RootPosition.x; });
        const Callback<> burst{this, [this, bubble] { Destroy(bubble, DestroyModes::Animated); }};
        Collector().AddForce(chips, bubble->Collect(burst));
    }

    // The list is taken by value, because the coroutine still reads it after the caller has
    // returned.
    Task<> ForceRemoveAfter(float seconds, std::vector<ChipInfo> chips) {
        co_await Delay(seconds);
        for (const ChipInfo& chip : chips)
            TryForceRemove(chip.Chip);
    }

    void TryForceRemove(const Handle<IChip>& chip) {
        if (const Ref<BubbleBlocker> bubble = BubbleAround(chip))
            Destroy(bubble, DestroyModes::Animated);
    }
};

}

REGISTER_BLOCKER(BubbleGum, BubbleBlockerCreator, BubbleBlockerController);

BubbleBlocker::BubbleBlocker(ChipList targets, Handle<IBlockerView> view)
    : _targets(std::move(targets)), _view(ViewAs<IBubbleView>(view)) {
    _view->Initialize(_targets);
}

// One covered tile holds back both. The field is checked first, so a tile that has left it is not
// asked about its covering.
bool BubbleBlocker::YieldsToTap() const {
    return std::ranges::all_of(_targets, [](const Handle<IChip>& chip) { return IsOnField(chip) && !chip->Overlap(); });
}

void BubbleBlocker::Play(EffectTypes effect) {
    if (_view)
        _view->Play(effect);
}

void BubbleBlocker::Booster(BoosterType booster, bool start) {
    if (_view)
        _view->Booster(booster, start);
}

Ref<ICollectAnimation> BubbleBlocker::Collect(Callback<> onDispose) {
    // Set at the start and not at the end. A cancelled animation completes with false, which
    // clears the flag in AwaitCollect and lets the bubble be tapped again.
    _collected = true;
    // Collect renews the completion that Complete hands out, so it has to be called first.
    const Ref<ICollectAnimation> animation = _view->Collect();
    AwaitCollect(animation->Complete(), std::move(onDispose));
    return animation;
}

Task<> BubbleBlocker::AwaitCollect(Task<bool> complete, Callback<> onDispose) {
    _collected = co_await complete;
    if (_collected)
        onDispose();
}

void BubbleBlocker::Dispose(DisposeArgs args) {
    // The member is emptied before the view is disposed, so a second call finds nothing to do, and
    // later effects are dropped.
    if (const Handle<IBubbleView> view = std::exchange(_view, nullptr))
        view->Dispose(args);
}

}
