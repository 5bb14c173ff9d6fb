/*
 * Declares named stopwatches that share one map from key to start time.
 */
#pragma once

#include "core/services/execution_service.h"
#include "runtime/collections.h"
#include "runtime/date_time.h"

namespace Pelagrin::Game::Services {

class ExecutionService final : public Core::Services::IExecutionService, public IDisposable {
public:
    void Run(const std::string& key) override;
    void Stop(const std::string& key) override;
    void StopAll() override;
    /* Timers still running at disposal are reported, not dropped silently. */
    void Dispose() override { StopAll(); }

private:
    OrderedMap<std::string, DateTime> _startTimes;
};

}
