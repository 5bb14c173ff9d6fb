#pragma once

#include "runtime/object.h"

/// There is no shop yet: nothing is on sale, and nothing was bought.
namespace Pelagrin::Game::Features::Shop {

class INoAdsService : public virtual Object {
public:
    /// Whether a bought period without interstitials runs.
    virtual bool IsActive() const { return false; }
};

}
