#pragma once

#include "puzzle/field/field.h"
#include "runtime/inject.h"

namespace Mahjong::Field {
class IFieldManager;
}

namespace Mahjong::Game {
class IChipCollector;
}

namespace Mahjong::Mechanics {

class BlockerControllerFactory;
class BlockerCreatorComposite;
class BlockersLocator;
class BoosterAwaiterService;
class IActionCreator;
class IBlockerViewFactory;
class ISlotsMechanic;
class MahjongHookController;

/// How the game loop ends one stage's mechanics and starts the next one's.
class IMechanicsController : public virtual IDisposable {
public:
    virtual IMechanicsController& Clear() = 0;
    /// In a frame before `Setup`: makes ahead what the stage's first blockers of each kind need.
    virtual void Prepare(const MahjongStage&) {}
    /// Whether, after `Prepare`, views the stage's blockers will take are left to make ahead.
    virtual bool HasMoreToPrepare() const { return false; }
    /// In a frame before `Setup`: makes ahead the next of those views.
    virtual void PrepareAnother() {}
    virtual void Setup(Ref<IField> field, Ref<MahjongStage> mahjongStage) = 0;
};

class MechanicsController : public IMechanicsController {
public:
    IMechanicsController& Clear() override;
    void Prepare(const MahjongStage& stage) override;
    bool HasMoreToPrepare() const override { return !_ahead.empty(); }
    void PrepareAnother() override;
    void Setup(Ref<IField> field, Ref<MahjongStage> mahjongStage) override;
    void Dispose() override;

private:
    Inject<IFieldManager> _fieldManager;
    Inject<Game::IChipCollector> _chipCollector;
    Inject<BlockersLocator> _blockersLocator;
    Inject<BlockerCreatorComposite> _blockersCreator;
    Inject<BlockerControllerFactory> _controllerFactory;
    Inject<MahjongHookController> _hookController;
    Inject<BoosterAwaiterService> _boosterAwaiter;
    Inject<IActionCreator> _actionCreator;
    Inject<ISlotsMechanic> _slotsMechanic;
    Inject<IBlockerViewFactory> _viewFactory;
    // The views still to make ahead, one mechanic for each.
    std::vector<MechanicsTypes> _ahead;
};

}
