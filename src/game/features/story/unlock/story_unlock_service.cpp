/*
 * Answers whether the story is still closed, from the main sequence's level, the first story stage
 * and the configuration, and passes the announcement flag through to the tutorial record.
 */
#include "game/features/story/unlock/story_unlock_service.h"

#include "core/data/roadmap.h"
#include "core/services/story_config_service.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "puzzle/api/level_services.h"

namespace Pelagrin::Game::Features::Story {

// More than a query: a visited first stage marks the announcement as shown and opens the story at
// any level.
bool StoryUnlockService::IsLocked() const {
    const Ref<::Mahjong::API::IMahjongSequence> main =
        _mahjongSequence->GetProgressObject(::Mahjong::API::SequenceBranch::Main);
    const int unlockLevel = UnlockAfterLevel();
    // A player who has already played into the story is past its announcement and never sees it.
    const Ref<Core::Data::Stage> first = _storyDefaultRoadmapProgress->GetFirstStage();
    if (first && _storyDefaultRoadmapProgress->GetStageStatus(first->Id) == Core::Data::StageStatus::Visited) {
        _tutorialProgress->SetUnlockStoryShown(true);
        return false;
    }
    // With an unlock level of 10, level 9 is still locked and level 10 is open.
    return main->LevelID() < unlockLevel;
}

int StoryUnlockService::UnlockAfterLevel() const {
    return _storyConfigService->StoryUnlockAfterLevel();
}

bool StoryUnlockService::IsStoryUnlockTutorialShown() const {
    return _tutorialProgress->GetStoryUnlockShown();
}

void StoryUnlockService::SetStoryUnlockTutorialShown(bool isShown) {
    _tutorialProgress->SetUnlockStoryShown(isShown);
}

}
