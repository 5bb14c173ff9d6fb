#pragma once

#include "game/features/story/story_unlock.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IStoryConfigService;
}
namespace Mahjong::API {
class IMahjongSequenceManager;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ITutorialProgress;
class IStoryDefaultRoadmapProgress;
}

namespace Pelagrin::Game::Features::Story {

/// The story opens at the first-time configuration's level of the main puzzle sequence. It keeps no state: whether
/// the opening was announced is the tutorial record's flag.
class StoryUnlockService final : public IStoryUnlockService {
public:
    bool IsLocked() const override;
    int UnlockAfterLevel() const override;
    bool IsStoryUnlockTutorialShown() const override;
    void SetStoryUnlockTutorialShown(bool isShown) override;

private:
    Inject<ProgressSystem::ITutorialProgress> _tutorialProgress;
    Inject<Core::Services::IStoryConfigService> _storyConfigService;
    Inject<::Mahjong::API::IMahjongSequenceManager> _mahjongSequence;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
};

}
