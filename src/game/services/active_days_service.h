#pragma once

#include "game/features/server/nakama_service.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Notes each day on which the main screen opens, and tells the server how many it has not heard of yet.
class ActiveDaysService final : public IInitializable {
public:
    static constexpr const char* ACTIVE_DAYS_STORAGE_KEY = "Active_Days_Storage";

    void Initialize() override;
    void TryStoreActiveDay();

private:
    static void StoreActiveDay();
    Task<> TrySendUnsentData();
    /// Answers whether the server took the report.
    Task<bool> SendData(int count);

    Inject<Features::Server::INakamaService> _nakamaService;
    Inject<SignalBus> _signalBus;
    Task<> _report;
};

struct ActiveDaysInstaller {
    static void Install(Container& container);
};

}
