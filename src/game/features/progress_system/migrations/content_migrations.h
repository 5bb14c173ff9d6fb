#pragma once

#include "game/features/progress_system/migrations/migration_controller.h"

namespace Mahjong::API {
class IInfinityLevelsProgress;
class IMahjongProgress;
class IMahjongSequenceManager;
}
namespace Pelagrin::Core::Services {
class INorvaConfigService;
}
namespace Pelagrin::Platform {
class IDevice;
}

namespace Pelagrin::Game::Features::ProgressSystem {

class IAppProgress;
class IDecorProgress;
class IStoryDefaultRoadmapProgress;

/// Renames saved decorations. The first start of a cut version also unlocks those of the stages already visited.
class DecorationMigrationRule final : public IMigrationRule {
public:
    int Prioritization() const override { return 2; }
    void TryMigrate() override;

private:
    Inject<IDecorProgress> _decorProgress;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<IAppProgress> _appProgress;
    Inject<Platform::IDevice> _device;
};

/// For players who come back to the longer main sequence: their endless levels count as main levels, once.
class MahjongSequenceMigration final : public IMigrationRule {
public:
    int Prioritization() const override { return 3; }
    void TryMigrate() override;

private:
    Inject<Mahjong::API::IMahjongProgress> _mahjongProgress;
    InjectLazy<Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<Mahjong::API::IInfinityLevelsProgress> _infinityProgress;
};

}
