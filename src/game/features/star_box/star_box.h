#pragma once

#include "core/data/remote/rewards_config.h"
#include "core/views/view.h"
#include "engine/scene/node.h"
#include "game/features/progress_system/models/reward_models.h"
#include "game/features/star_box/star_box_rule.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features::StarBox {

using Core::Data::StarBoxConfig;
using Core::Data::StarBoxConfigData;
using ProgressSystem::StarBoxData;

/// The goal list in force: the tickets list while the special story runs, else the usual one.
class IStarBoxGoals : public virtual Object {
public:
    virtual const StarBoxConfigData& GetStarBoxConfigData() const = 0;
};

/// The box's progress. Every change is saved at once.
class IStarBoxDataService : public virtual Object {
public:
    virtual StarBoxData& Data() = 0;
    /// The goal at the current index, or none when the list has no usable goal.
    virtual const StarBoxConfig* Config() = 0;
    virtual const StarBoxConfigData& ConfigData() const = 0;
    virtual void AddStars(int count) = 0;
    /// Moves on to the next goal, keeping the stars beyond the one just paid.
    virtual void MarkRewardGiven() = 0;
    /// Starts the box afresh.
    virtual void Restart() = 0;
};

/// What the developer console does to the box.
class IStarBoxDebugService : public virtual Object {
public:
    Event<int> OnAddStars;
    Event<> OnRestart;
    Event<> OnAddStarsToPreFinish;

    void AddStars(int value) { OnAddStars.Invoke(value); }
    void RestartBoxProgress() { OnRestart.Invoke(); }
    /// Leaves the box one star short of its goal.
    void AddStarsToFinish() { OnAddStarsToPreFinish.Invoke(); }
};

class StarBoxDebugService final : public IStarBoxDebugService {};

/// The index that follows `index` in the list, or stands in for one that lies beyond it.
int NextValidIndex(const StarBoxConfigData& goals, int index);

namespace StarBoxSignals {
struct ChestEvent {
    int IterationCount = 0;
    int StarsCount = 0;
    std::string ChestId;
    std::vector<Core::ResourceSystem::ResourceCase> Rewards;
};
struct IterationCompleted {};
/// After a chest's panel has closed; the index is already the next chest's.
struct StarBoxClaimed : ChestEvent {};
/// A chest has become the current one.
struct StarBoxSpawned : ChestEvent {};
}

class StarBoxViewInput final : public Object {
public:
    StarBoxViewInput(std::vector<Core::ResourceSystem::ResourceCase> resourceCases, int goalStarsProgress,
                     int currentStarsProgress, std::vector<StarBoxConfig> goalsConfig)
        : GoalStarsProgress(goalStarsProgress), CurrentStarsProgress(currentStarsProgress),
          ResourceCases(std::move(resourceCases)), GoalsConfig(std::move(goalsConfig)) {}

    int GoalStarsProgress;
    int CurrentStarsProgress;
    std::vector<Core::ResourceSystem::ResourceCase> ResourceCases;
    std::vector<StarBoxConfig> GoalsConfig;
};

/// The star box on the main screen: a chest, its bar and the icon into which stars fly.
class IStarBoxButtonView : public IView<StarBoxViewInput> {
public:
    Event<> OnButtonClicked;

    virtual Task<> BoxPunchScaleAnimation() = 0;
    virtual void UpdateProgressBarInstant(int currentProgress, int goalProgress, CancellationToken token) = 0;
    /// With stars, those between the shown count and `currentProgress` fly in one after another.
    virtual Task<> SetupProgress(int currentProgress, int goalProgress, bool withStarsAnimation,
                                 CancellationToken token) = 0;
    /// What the bar shows now, as "2/20".
    virtual std::string ShownProgress() const = 0;
    virtual Handle<Node> BoxTransform() = 0;
};

/// Tells how the box fills; it closes with its button.
class IStarBoxInfoPopupView : public IView<> {};

struct StarBoxInstaller {
    static void Install(Container& container);
};

}
