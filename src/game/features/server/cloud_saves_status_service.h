#pragma once

#include "game/features/server/nakama_service.h"
#include "runtime/enums.h"
#include "runtime/inject.h"
#include "runtime/task.h"

#include <array>

namespace Mahjong::API {
class ILevelNumberProvider;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Popups {
class UpdateBlocker;
}
namespace Pelagrin::Game::Services {
class IAnalyticsService;
class ContentSerialNumberDefault;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryDefaultRoadmapProgress;
}

namespace Pelagrin::Game::Features::Server {

class IServerGlobalLoginService;

ENUM(CanLoadStatus, MustLoad = 0, Equal = 1, MustUpload = 2);

/// Compares the save on the device with the one on the server.
class CloudSavesStatusService : public virtual Object {
public:
    virtual Task<CanLoadStatus> GetCanLoadStatus() = 0;
};

/// The server's summary of its copy, as "read_storage_info_objects" answers it.
struct StorageObjectInfoModel {
    std::string Collection;
    std::string Value;
    std::string Version;
};

/// What the server's summary says of its copy. A stage or repair it does not name is none.
struct ProgressStorageInfoModel {
    int MahjongLevel = 0;
    std::string GameVersion;
    std::optional<std::string> LastRepairId;
    std::optional<std::string> ActiveStageId;
};

/// Compares the device's save with the server's at start.
class ServerCloudSavesStatusService final : public CloudSavesStatusService {
public:
    Task<CanLoadStatus> GetCanLoadStatus() override;

    /// The server's summary of the account's copies; `Unreadable` when its answer could not be read.
    Task<ServerAnswer<std::vector<StorageObjectInfoModel>>> GetStorageObjectInfo();
    /// Which copy is fuller: the higher level, then the later active stage, then the later repair bought there.
    CanLoadStatus Prioritize(const std::vector<StorageObjectInfoModel>& infos);

private:
    /// One side against the other, the server's first.
    struct Comparison {
        const char* Name = "";
        int Remote = 0;
        int Local = 0;
    };
    using Comparisons = std::array<Comparison, 3>;

    Comparisons Compare(const std::optional<ProgressStorageInfoModel>& summary) const;
    void Report(const Comparisons& comparisons, const char* comparedBy, CanLoadStatus result);

    Inject<INakamaCommunicationService> _nakamaService;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<Services::ContentSerialNumberDefault> _serialNumbers;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
    Inject<IServerGlobalLoginService> _loginService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmap;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
};

}
