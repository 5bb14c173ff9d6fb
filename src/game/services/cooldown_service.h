/*
 * Declares the cooldown counters and the installer that binds them to their interface.
 */
#pragma once

#include "core/services/cooldown_service.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Each counter is one JSON record, in the preference named by its id.
class CooldownService final : public Core::Services::ICooldownService {
public:
    Core::Services::CooldownData GetOrCreateCooldownData(const std::string& id, int defaultCooldownMinutes,
                                                         int defaultCounter) override;
    // Without a saved record this only logs an error.
    void MarkUsed(const std::string& id) override;
    // Not a pure query: once the counter is empty, it updates the record and may refill it.
    bool HasCounter(const std::string& id) override;
};

struct CooldownInstaller {
    static void Install(Container& container) {
        container.Bind<CooldownService>().As<Core::Services::ICooldownService>();
    }
};

}
