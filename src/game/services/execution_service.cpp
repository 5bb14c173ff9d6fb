/*
 * Measures the time between a start and a stop under the same key and writes it to the editor log.
 */
#include "game/services/execution_service.h"

#include "core/logging/log.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

void ExecutionService::Run(const std::string& key) {
    // A second start keeps the first time, so the measurement goes on from there.
    if (!_startTimes.TryAdd(key, DateTime::UtcNow()))
        Log::Editor::Warn("A timer with this key has already been started: <{0}>", key);
}

void ExecutionService::Stop(const std::string& key) {
    if (!_startTimes.Contains(key))
        return Log::Editor::Warn("There is no timer with this key: <{0}>", key);
    const TimeSpan elapsed = DateTime::UtcNow() - _startTimes.at(key);
    _startTimes.Remove(key);
    // Dividing milliseconds by 10 gives hundredths: 457 is shown as 45.
    Log::Editor::Info("Execution time <{0}>: {1:00}:{2:00}.{3:00}", key, elapsed.Minutes(), elapsed.Seconds(),
                      elapsed.Milliseconds() / 10);
}

void ExecutionService::StopAll() {
    for (const std::string& key : _startTimes.Keys())
        Stop(key);
}

REGISTER_SERVICE(GlobalServices, ExecutionService);

}
