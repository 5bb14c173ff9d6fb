#pragma once

#include "core/services/ftue_config_service.h"
#include "core/services/story_config_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::FSM {

ENUM(SceneType, Loader = 0, Mahjong = 1, Story = 2, Game = 3);

/// Chooses the state in which the game begins.
class StateDefineService final : public Object {
public:
    void FindAndStartNextState();
    /// Whether the player is new enough to go straight into a puzzle.
    bool IsMahjongFirst() const;
    static SceneType FindSceneType(std::string_view sceneName);

private:
    Inject<IStateMachine> _stateMachine;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<Mahjong::API::IMahjongProgress> _mahjongProgress;
    Inject<Core::Services::IStoryConfigService> _storyConfigService;
    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
};

}
