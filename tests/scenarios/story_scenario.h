#pragma once

#include "core/data/roadmap.h"
#include "game/features/story/stage_gameplay.h"
#include "game/screens/story/story_screen_rule.h"
#include "runtime/inject.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

/// A stage player that the test ends: it plays until `Finish` is set, and notes how each play ended. A building stage
/// opens the story screen, as the building player does.
class ScriptedGameplay final : public Features::Story::IStageGameplay {
public:
    static inline std::vector<std::string> Log;
    static inline CompletionSource<> Finish;

    Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) override {
        Log.push_back("play " + stage->Id);
        try {
            if (stage->IsBuilding())
                co_await _storyScreenRule->OpenStoryScreen(false, false);
            co_await WithCancellation(Finish.GetTask(), ct);
        } catch (const OperationCancelled&) {
            Log.push_back("cancelled " + stage->Id);
            throw;
        }
        Log.push_back("done " + stage->Id);
    }
    void Dispose() override { Log.push_back("dispose"); }

private:
    Inject<Screens::StoryScreenRule> _storyScreenRule;
};

/// Plays one kind of stage with another player while it lives, or with none.
class ScopedStagePlayer {
public:
    using Maker = Features::Story::StageGameplayRegistry::Maker;

    ScopedStagePlayer(Core::Data::StageType type, Maker make)
        : _type(type), _replaced(Features::Story::StageGameplayRegistry::Replace(type, make)) {}
    ~ScopedStagePlayer() { Features::Story::StageGameplayRegistry::Replace(_type, _replaced); }
    ScopedStagePlayer(const ScopedStagePlayer&) = delete;
    ScopedStagePlayer& operator=(const ScopedStagePlayer&) = delete;

    template <class TPlayer>
    static Maker Of() {
        return [](const Object& owner) { return Ref<Features::Story::IStageGameplay>(owner.New<TPlayer>()); };
    }

private:
    Core::Data::StageType _type;
    Maker _replaced;
};

}
