#pragma once

#include "game/features/progress_system/migrations/migration_controller.h"
#include "game/features/progress_system/models/story_models.h"

namespace Pelagrin::Core::Data {
struct StageMigrationTableModel;
}
namespace Pelagrin::Core::Services {
class INorvaConfigService;
class IStoryProvider;
}
namespace Pelagrin::Platform {
class IDevice;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
}
namespace Vantrel::TellAgain {
class ITellAgainDefaultProgress;
}

namespace Pelagrin::Game::Features::ProgressSystem {

class IStoryDefaultRoadmapProgress;

using StageIds = std::vector<std::string>;

class IStageMigration : public virtual Object {
public:
    /// Moves the active stage's building save over from its previous name (which may be empty). When that save does
    /// not fit the stage's quest, all building saves and scene states of the default story are thrown away.
    virtual void TryClearBmData(const std::string& activeStage, const std::string& previousStageName) = 0;
};

/// Follows renames, through as many versions as it takes to reach a stage of the new roadmap.
namespace StageMigrationTableModelExtension {

struct MigratedStageNames {
    StageStatusMap Statuses;
    OrderedMap<std::string, std::string> OldToNew;
};

MigratedStageNames GetMigratedStageNames(const Core::Data::StageMigrationTableModel& table, const StageStatusMap& input,
                                         const StageIds& newStages);
/// The stage to which the table sends the active one, if it does.
std::optional<std::string> GetMigratedStageStatus(const Core::Data::StageMigrationTableModel& table,
                                                  const StageStatusMap& input, const StageIds& newStages,
                                                  const std::optional<std::string>& savesVersion);

}

/// Carries the default story's statuses over from the roadmap of another app version.
class StageMigrationRule final : public IMigrationRule, public IStageMigration {
public:
    int Prioritization() const override { return 1; }
    void TryMigrate() override;
    void TryClearBmData(const std::string& activeStage, const std::string& previousStageName) override;

    /// The furthest stage that the saves have reached. None only when there are no stages.
    static std::optional<std::string> CalculateActiveStage(const StageStatusMap& saves,
                                                           const StageIds& newRoadmapStages);
    /// Every stage before the active one is visited.
    static RoadmapPersistentModel PopulateNewModel(const std::string& activeStage, const StageIds& newRoadmapStages,
                                                   const std::string& appVersion);

private:
    std::optional<RoadmapPersistentModel> Migrate(RoadmapPersistentModel saved, const StageIds& newStages);

    Inject<IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Vantrel::TellAgain::ITellAgainDefaultProgress> _tellAgainProgress;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<Platform::IDevice> _device;
};

}
