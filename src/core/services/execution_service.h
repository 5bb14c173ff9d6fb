#pragma once

#include "runtime/object.h"

#include <string>

namespace Pelagrin::Core::Services {

/// Named stopwatches, which log how long a stretch of start-up took.
class IExecutionService : public virtual Object {
public:
    virtual void Run(const std::string& key) = 0;
    virtual void Stop(const std::string& key) = 0;
    virtual void StopAll() = 0;
};

}
