#pragma once

#include "puzzle/field/field.h"

namespace Mahjong::Field {

/// How a stage's tiles arrive.
class IOpeningEffect : public virtual Object {
public:
    /// The start, the moment when most tiles have landed, and the end.
    Event<EffectTypes> OnStage;

    virtual Task<> Play(Ref<IField> field, CancellationToken ct) = 0;
};

}
