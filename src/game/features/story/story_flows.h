#pragma once

#include "runtime/object.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Data {
struct Stage;
}

/// What the story state and the story screen ask of the flows around a stage. Each is bound by its own feature; where
/// none is bound, the step is passed over.
namespace Pelagrin::Game::Features::Story {

/// The rewind, skip and home panel over a stage.
class IStoryControlPanelRule : public virtual Object {
public:
    /// The panel has been made.
    virtual bool IsInitialized() const = 0;
    /// The player is skipping through the cinematics.
    virtual bool LastSkipState() const = 0;
    virtual void SetLastSkipState(bool skipping) = 0;
    virtual bool LastRewindState() const = 0;
    virtual bool RequestedGoHome() const = 0;
    virtual void SetRequestedGoHome(bool requested) = 0;

    virtual Task<> StartFlow(bool lastRewindState) = 0;
    virtual Task<> StopFlow() = 0;
    virtual void SetSkipAvailable(bool available) = 0;
    virtual void TryUpdateRewindView() = 0;
};

/// The bar toward the next roadmap reward, and the reward box when one is due.
class IStoryProgressBarRule : public virtual Object {
public:
    /// `completedStage` is the stage that has just ended its quest, or none.
    virtual Task<> StartFlow(Ref<Core::Data::Stage> completedStage) = 0;
};

/// The chapter's reward, when one is due.
class IStoryChapterRewardRule : public virtual Object {
public:
    virtual Task<> StartFlow(Ref<Core::Data::Stage> completedStage) = 0;
};

}
