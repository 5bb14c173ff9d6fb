#pragma once

#include "puzzle/mechanics/blockers/blocker.h"

namespace Mahjong::Mechanics {

/// Hides its tile's face until the tile is taken. It never blocks.
class QuestionsBox : public BlockerBase {
public:
    QuestionsBox(Handle<IChip> target, Handle<IBlockerView> view) : BlockerBase(target, view) {}

    MechanicsTypes Type() const override { return MechanicsTypes::QuestionBox; }
};

}
