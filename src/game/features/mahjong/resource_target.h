#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features {

/// A counter on the screen that resources fly to. It only shows a count: the balance is kept elsewhere.
class IResourceTarget : public virtual Object {
public:
    /// The count that is shown now.
    virtual int GetCounter() const = 0;
    /// An icon has landed.
    virtual void ImpactEffect() = 0;
    virtual void UpdateCounter(int value) = 0;
    /// With `needImplement`, the tickets counter adds the value to what it shows. The others ignore it.
    virtual void AnimateCounterToValue(int finalValue, bool needImplement) = 0;
};

}
