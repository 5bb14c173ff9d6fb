#pragma once

#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle/mechanics/mahjong_hook.h"
#include "runtime/inject.h"
#include "runtime/loop.h"

namespace Mahjong::Mechanics {

/// The reactions that all blockers share. A controller serves one stage, and owns none of its blockers: it finds them
/// in the locator each time. Its waiting member coroutines are dropped when the stage ends.
class BlockerController : public MahjongHookBase {
public:
    explicit BlockerController(MechanicsTypes type) : _type(type) {}

    MechanicsTypes Type() const { return _type; }

    void OnOpeningEffect(EffectTypes effect) override;
    void OnBoosterStarted(BoosterType booster) override;
    void OnBoosterEnded(BoosterType booster) override;
    void OnActionStarted(ActionTypes action, const ActionPayload& payload) override;
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override;
    /// The first blocker whose `Target` it is goes with the tile.
    void OnChipPreDestroyed(const ChipInfo& chip) override;
    void DisposeStage() override;

protected:
    /// Those that the reactions above reach.
    virtual BlockerList Served() const { return _blockersLocator->GetBlockers(_type); }
    /// The rockets set out for these tiles, and have hit them.
    virtual void HandleFireworksStart(const std::vector<ChipInfo>& chips) {}
    virtual void HandleFireworksEnd(const std::vector<ChipInfo>& chips) {}

    void RemoveBlocker(const Ref<IBlocker>& blocker) { _blockersLocator->Remove(blocker); }
    void RemoveBlockerChip(const Ref<IBlocker>& blocker, const Handle<IChip>& chip) {
        _blockersLocator->Remove(blocker, chip);
    }
    void ChangeBlocker(const Ref<IBlocker>& blocker, const Handle<IChip>& from, const Handle<IChip>& to) {
        _blockersLocator->Change(blocker, from, to);
    }
    /// Takes it out of the locator, and then disposes it.
    void Destroy(const Ref<IBlocker>& blocker, DestroyModes mode);
    /// Destroys the first blocker whose `Target` is the tile, if there is one.
    void TryDestroy(const Handle<IChip>& chip, DestroyModes mode);
    /// The same for each tile, looked up when that many seconds have passed.
    Task<> DestroyLater(float seconds, std::vector<ChipInfo> chips, DestroyModes mode);
    Game::IChipCollector& Collector() const { return _blockersLocator->Collector(); }

    Inject<BlockersLocator> _blockersLocator;

private:
    MechanicsTypes _type;
};

/// A controller that sees its blockers as the class T.
template <class T>
class BlockerControllerBase : public BlockerController {
public:
    explicit BlockerControllerBase(MechanicsTypes type) : BlockerController(type) {}

protected:
    /// A copy, so a loop may remove them.
    std::vector<Ref<T>> Blockers() const { return _blockersLocator->GetBlockers<T>(Type()); }
};

/// The first of them whose `Target` is the tile; empty when there is none.
template <class T>
Ref<T> FirstOn(const std::vector<Ref<T>>& blockers, const Handle<IChip>& chip) {
    const auto found = std::ranges::find_if(blockers, [&](const Ref<T>& blocker) { return blocker->Target() == chip; });
    return found == blockers.end() ? nullptr : *found;
}

}
