/*
 * Swaps scenes behind a curtain, one transition at a time. Each call puts a number in `_turns`,
 * waits until it stands at the front, and then covers the screen, loads and uncovers.
 * `_curtainState` is shared by all calls and follows the one whose turn it is; `AwaitCurtainState`
 * polls it. The installers at the end register the services and load the curtain config.
 */
#include "game/components/curtains/scene_transition.h"

#include "engine/assets/assets.h"
#include "engine/assets/scene_streaming.h"
#include "engine/scene/scenes.h"
#include "game/components/curtains/curtain_factory.h"
#include "game/components/curtains/curtain_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Components {

using Core::Data::CurtainType;

namespace {

/// An empty scene, so that two full ones are never in memory together.
constexpr const char* TransitionSceneName = "TransitionScene";

// An empty step becomes an empty task, so the transitions can await either step without a check.
Task<> Run(const TaskAction& step) {
    return step ? step() : Task<>();
}

}

Task<> SceneTransition::AwaitCurtainState(CurtainsState awaitedCurtainState, CancellationToken ct) {
    if (_curtainState != awaitedCurtainState)
        co_await WaitUntil([this, awaitedCurtainState] { return _curtainState == awaitedCurtainState; }, ct);
}

Task<> SceneTransition::ToScene(std::string sceneName, CurtainType curtain, TaskAction beforeSceneLoadTask,
                                TaskAction afterSceneLoadTask) {
    return ToScene(std::move(sceneName), _curtainFactory->MakeCurtain(curtain), std::move(beforeSceneLoadTask),
                   std::move(afterSceneLoadTask));
}

Task<> SceneTransition::ToScene(std::string sceneName, Ref<CurtainScope> curtainScope, TaskAction beforeSceneLoadTask,
                                TaskAction afterSceneLoadTask) {
    const int turn = TakeTurn();
    // Gives the place up on every way out, a throwing step included; a number left behind would
    // hold up all later transitions. It is erased by value, so it need not be at the front.
    const Finally over([this, turn] { std::erase(_turns, turn); });
    co_await AwaitTurn(turn);
    // Set only when the turn has come, or a waiting call would overwrite the state of the running
    // one.
    _curtainState = CurtainsState::BeforeClosing;
    co_await curtainScope->FadeIn();
    co_await Run(beforeSceneLoadTask);

    co_await LoadScene(TransitionSceneName);
    co_await DelayFrames(2);
    co_await LoadScene(sceneName);
    co_await Run(afterSceneLoadTask);
    co_await AwaitSceneContent();

    _curtainState = CurtainsState::Closed;
    co_await Open(curtainScope);
}

Task<> SceneTransition::ToInBuildScene(std::string name, CurtainType curtain, TaskAction beforeSceneLoadTask,
                                       TaskAction afterSceneLoadTask) {
    Ref<CurtainScope> curtainScope = _curtainFactory->MakeCurtain(curtain);
    const int turn = TakeTurn();
    const Finally over([this, turn] { std::erase(_turns, turn); });
    co_await AwaitTurn(turn);
    _curtainState = CurtainsState::BeforeClosing;
    co_await curtainScope->FadeIn();

    // Both steps run with the state already `Closed` here, while in `ToScene` they run during
    // `BeforeClosing`.
    _curtainState = CurtainsState::Closed;
    co_await Run(beforeSceneLoadTask);
    co_await LoadScene(name);
    co_await Run(afterSceneLoadTask);
    co_await Open(curtainScope);
}

int SceneTransition::TakeTurn() {
    // Numbers only grow, so no two places are equal: with 1 and 2 still queued, the next call gets
    // 3 and waits for both to go.
    return _turns.emplace_back(++_lastTurn);
}

Task<> SceneTransition::AwaitTurn(int turn) {
    // `front` is valid because the caller's own number stays in the queue until its `Finally`
    // runs.
    if (_turns.front() != turn)
        co_await WaitUntil([this, turn] { return _turns.front() == turn; });
}

Task<> SceneTransition::LoadScene(std::string name) {
    return Scenes::LoadAsync(std::move(name), _localContainerProvider->GetLocalContainer())->Completion();
}

Task<> SceneTransition::AwaitSceneContent() {
    co_await SceneStreaming::AwaitTimelineReferences();
    co_await NextFrame();
    co_await SceneStreaming::AwaitVisibleChunkGroups();
    SceneStreaming::ReleaseChunkPreloadAwait();
}

Task<> SceneTransition::Open(Ref<CurtainScope> curtainScope) {
    // Starts the opening. The state moves on only after the wait below, so a wait that throws
    // leaves it at `Closed`.
    curtainScope->Dispose();
    co_await curtainScope->AwaitFadeOut();
    _curtainState = CurtainsState::AfterOpening;
}

namespace {

struct CurtainsInstaller {
    static void Install(Container& container) {
        InstallService<CurtainFactory>(container);
        InstallService<CurtainService>(container);
        InstallService<SceneTransition>(container).Eager();
    }
};

struct CurtainConfigInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig("shell/curtains/curtains"));
    }
};

}

REGISTER_INSTALLER(SceneTransition, CurtainsInstaller);
REGISTER_INSTALLER(Registries, CurtainConfigInstaller);

}
