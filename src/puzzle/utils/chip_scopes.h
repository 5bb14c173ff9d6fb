#pragma once

#include "puzzle/field/field_manager.h"

namespace Mahjong::Utils {

/// Keeps tiles from being tapped until it is disposed or goes out of scope. It takes only those that can be tapped
/// now, so it nests.
class ChipsNoInteractableScope {
public:
    explicit ChipsNoInteractableScope(Borrowed<IField> field, const std::function<bool(IChip&)>& predicate = {});
    ChipsNoInteractableScope(const ChipsNoInteractableScope&) = delete;
    ~ChipsNoInteractableScope() { Dispose(); }

    void Dispose();

protected:
    explicit ChipsNoInteractableScope(ChipList chips);

private:
    ChipList _chips;
};

/// The same for every tile on the field, tappable or not. It does not nest: its end frees them all.
class DisableInteractionScope : public ChipsNoInteractableScope {
public:
    explicit DisableInteractionScope(Borrowed<IFieldManager> fieldManager)
        : ChipsNoInteractableScope(GetFieldChips(*fieldManager->Field())) {}
};

}

namespace Mahjong {
using namespace Utils;
}
