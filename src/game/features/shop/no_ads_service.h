#pragma once

#include "runtime/object.h"

namespace Pelagrin::Game::Features::Shop {

class INoAdsService : public virtual Object {
public:
    /// Whether a bought period without interstitials runs.
    virtual bool IsActive() const = 0;
};

}
