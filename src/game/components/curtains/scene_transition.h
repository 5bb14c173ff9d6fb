#pragma once

#include <deque>

#include "core/views/local_container_provider.h"
#include "game/components/curtains/curtain.h"

namespace Pelagrin::Game::Components {

ENUM(CurtainsState, BeforeClosing = 0, Closed = 1, AfterOpening = 2);

/// A step that a transition runs behind its curtain; it may be empty.
using TaskAction = std::function<Task<>()>;

/// Changes the scene behind a curtain. One that fails leaves its curtain closed. Transitions run one at a time, in the
/// order asked for: one asked for while another runs (the scene of a state that has just been left is still on its
/// way in) closes its curtain at once and waits for the other to end, so that the scene asked for last is the one that
/// stays.
class ISceneTransition : public virtual Object {
public:
    virtual CurtainsState CurtainState() const = 0;
    virtual Task<> AwaitCurtainState(CurtainsState awaitedCurtainState, CancellationToken ct) = 0;

    /// For a scene of the content. The state is `Closed` only once the scene has loaded and settled.
    virtual Task<> ToScene(std::string sceneName, Core::Data::CurtainType curtain, TaskAction beforeSceneLoadTask = {},
                           TaskAction afterSceneLoadTask = {}) = 0;
    virtual Task<> ToScene(std::string sceneName, Ref<CurtainScope> curtainScope, TaskAction beforeSceneLoadTask = {},
                           TaskAction afterSceneLoadTask = {}) = 0;
    /// For a scene built into the app. The state is `Closed` before it loads.
    virtual Task<> ToInBuildScene(std::string name, Core::Data::CurtainType curtain,
                                  TaskAction beforeSceneLoadTask = {}, TaskAction afterSceneLoadTask = {}) = 0;
};

class SceneTransition final : public ISceneTransition {
public:
    CurtainsState CurtainState() const override { return _curtainState; }
    Task<> AwaitCurtainState(CurtainsState awaitedCurtainState, CancellationToken ct) override;
    Task<> ToScene(std::string sceneName, Core::Data::CurtainType curtain, TaskAction beforeSceneLoadTask,
                   TaskAction afterSceneLoadTask) override;
    Task<> ToScene(std::string sceneName, Ref<CurtainScope> curtainScope, TaskAction beforeSceneLoadTask,
                   TaskAction afterSceneLoadTask) override;
    Task<> ToInBuildScene(std::string name, Core::Data::CurtainType curtain, TaskAction beforeSceneLoadTask,
                          TaskAction afterSceneLoadTask) override;

private:
    /// Takes a place behind the transitions asked for earlier; it is given up as the transition ends.
    int TakeTurn();
    Task<> AwaitTurn(int turn);
    /// The local container injects it.
    Task<> LoadScene(std::string name);
    Task<> AwaitSceneContent();
    Task<> Open(Ref<CurtainScope> curtainScope);

    Inject<ICurtainFactory> _curtainFactory;
    Inject<Core::ViewSystem::ILocalContainerProvider> _localContainerProvider;
    CurtainsState _curtainState = CurtainsState::BeforeClosing;
    /// The transitions asked for and not over yet, the running one first.
    std::deque<int> _turns;
    int _lastTurn = 0;
};

}
