#pragma once

#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "runtime/json.h"
#include "runtime/math.h"
#include "runtime/object.h"
#include "runtime/random.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace Pelagrin {
class Driver;
}

namespace Pelagrin::Core::Data {
struct Stage;
struct Roadmap;
}

namespace Pelagrin::Game {

/// A new player's way through the story as a person would go: levels for energy, then the story button whenever
/// there is a repair to pay for or a stage to watch, marks tapped, cinematics tapped through, quick-time events played,
/// and every popup answered by the calm visitor of the long runs. It ends at the coming-soon stage with every repair
/// bought and every stage visited, or once so many repairs are bought. With restarts, the game starts over after
/// every purchase, at a random moment: during the repair's animation or after it.
class Journey {
public:
    struct Options {
        int Repairs = INT_MAX;
        bool Restarts = false;
        /// Where to write a picture of each building stage at its first marks and after its last repair.
        std::filesystem::path Shots;
    };

    Journey(Driver& driver, Options options) : _driver(driver), _options(options) {}

    Json Run();

private:
    static Ref<Core::Data::Roadmap> Roadmap();
    static Ref<Core::Data::Stage> ActiveStage();
    static bool InState(const char* state);
    static int Energy();
    static std::pair<int, int> RepairsBoughtOfAll();
    /// The cheapest repair of the stage's quest that can be bought next; none when it is finished.
    static int CheapestRepair(const Core::Data::Stage& stage);
    static bool AllStagesBeforeTheEndVisited();
    /// Every repair of the stage's quest has played.
    static bool IsQuestComplete(const Core::Data::Stage& stage);

    bool Finished() const;
    bool WantsStory() const;
    static std::optional<Vec2> PadCentre();
    /// A mark that can be paid for, or the pad of a quick-time event.
    std::optional<Vec2> StoryMove() const;
    void Buy(Vec2 mark);
    void RestartSoon();
    void Shot(const std::string& name);
    /// A line on the error stream, for a run watched by hand.
    void Progress(const std::string& what) const;

    Driver& _driver;
    Options _options;
    Random _random{Random::Shared().NextBits()};
    Watchdog _watchdog{_driver};
    Visitor _visitor{_driver, _watchdog, _random};
    std::set<std::string> _stagesSeen;
    std::set<std::string> _shotBefore;
    static constexpr int MostStuckPlays = 10;
    /// A repair with its lines and its stage's farewell plays within this.
    static constexpr double MostSecondsOfARepair = 180;
    int _purchases = 0, _restarts = 0, _padTaps = 0, _stuck = 0, _stuckAt = 0;
};

}
