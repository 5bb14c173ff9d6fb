/*
 * Holds the checks that tell a booster's tutorial when to go on, registered so that they can be
 * created from a class name.
 */
#include "puzzle/tutorial/booster_conditions.h"

#include "puzzle/field/field_manager.h"
#include "puzzle/game/chip_collector.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

class GloveCondition final : public IBoosterTutorialCondition {
public:
    GloveCondition() {
        // Only a tile added after this object is created counts, and the answer then stays true.
        _chipCollector->OnChipAdded.Subscribe(this, [this] { _isConditionExcuted = true; });
    }

    bool CheckTutorialCondition() const override { return _isConditionExcuted; }

private:
    Inject<IChipCollector> _chipCollector;
    bool _isConditionExcuted = false;
};
REGISTER_TYPE(GloveCondition);

class BoomerangCondition final : public IBoosterTutorialCondition {
public:
    // Counted afresh on each call: two tiles are too few, three are enough.
    bool CheckTutorialCondition() const override { return GetNonFieldChips(*_fieldManager->Field()).size() > 2; }

private:
    Inject<IFieldManager> _fieldManager;
};
REGISTER_TYPE(BoomerangCondition);

}
