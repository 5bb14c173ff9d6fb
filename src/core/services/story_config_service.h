/*
 * Declares read-only story settings: a feature switch, two whole-number time scales and an unlock
 * level.
 */
#pragma once

#include "runtime/object.h"

namespace Pelagrin::Core::Services {

class IStoryConfigService : public virtual Object {
public:
    virtual bool IsFeatureEnabled() const = 0;
    virtual int RewindTimeScale() const = 0;
    virtual int DefaultTimeScale() const = 0;
    virtual int StoryUnlockAfterLevel() const = 0;
};

}
