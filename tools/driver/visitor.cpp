#include "driver/visitor.h"

#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "driver/watchdog.h"
#include "engine/render/screen.h"
#include "game/features/progress_system/health_progress.h"
#include "game/launch.h"

namespace Pelagrin {

namespace {

constexpr double SecondsPerStep = 0.5;
/// Ample for the longest way round: a win, its advertisements, every reward and popup, and the next level's lesson.
constexpr double SecondsOfPatience = 180;

struct Answer {
    std::string_view Path;
    double Chance = 1;
};

constexpr std::string_view RefuseHearts = "HealthStorePopup/Close";

/// The first that can be tapped and wins its throw is taken.
constexpr Answer Answers[] = {
    // The console first, whose page may lie where a tap in the middle would land.
    {"DebugMenu/Safe/Panel/Close"},
    {"WinScreen/Bonus", 0.15},
    {"WinScreen/Continue"},
    {"ContinuePopup/Buy", 0.3},
    {"ContinuePopup/Watch", 0.3},
    {"ContinuePopup/Close"},
    {"RetryPopup/Retry", 0.6},
    {"RetryPopup/Close"},
    {"ExitPopup/Leave"},
    {"HealthStorePopup/Buy", 0.5},
    {"HealthStorePopup/Watch", 0.4},
    {RefuseHearts},
    {"BoosterStorePopup/Buy", 0.6},
    {"FakeAdsPopup/Cancel", 0.03},
    {"Claim"},
    {"Confirm", 0.8},
    {"Continue"},
    {"Tap"},
    // A story's quick-time moment: each tap of its pad fills a share of the bar.
    {"QteInput/Pad"},
    {"Skip", 0.3},
    // Now and then into the special story, while it runs.
    {"StorySpecialPopup/Start", 0.4},
    // Asked again and again while the network stays away, so now and then the player gives up.
    {"Apply", 0.7},
    // Now and then a look at the sign-in with Apple, or at the ticket sale.
    {"LoginPopup/Apple", 0.3},
    {"TicketSaleButton", 0.3},
    // A repair that the energy does not pay offers a level: on the story's first stage, before its first repair, it
    // is the only way on.
    {"NoMoreEnergy/Play", 0.5},
    {"Close"},
    {"SettingsColumn/Outside"},
    {"GoMahjongButton/Play", 0.3},
    // A story's tutorial waits for its mark; after it, the story is left for the main screen.
    {"QuestMark/Button", 0.5},
    // A player who has come for a level leaves a story by its home button now and then, rather than buying repair
    // after repair while the energy lasts.
    {"StoryControlPanel/Buttons/Home", 0.1},
    {"GoMainScreenButton/Button"},
};

const VisibleNode* Named(const std::vector<VisibleNode>& controls, std::string_view path) {
    const auto found =
        std::ranges::find_if(controls, [path](const VisibleNode& node) { return IsNamedBy(*node.Target, path); });
    return found == controls.end() ? nullptr : &*found;
}

}

Visitor::Visitor(Driver& driver, Watchdog& watchdog, Random& random)
    : _driver(driver), _watchdog(watchdog), _random(random) {}

void Visitor::ReachTurn() {
    Reach("a turn", [] { return !TakeableTiles().empty(); });
}

void Visitor::Reach(const std::string& goal, const std::function<bool()>& condition) {
    const double deadline = _watchdog.Seconds() + SecondsOfPatience;
    for (_watchdog.Check(); !condition(); _watchdog.Check()) {
        if (_watchdog.Seconds() > deadline)
            _watchdog.Fail("the game has stopped answering: there is no way to " + goal);
        Step();
        _driver.Wait(SecondsPerStep);
    }
}

bool Visitor::CanTap(std::string_view path) {
    return Named(TappableControls(), path);
}

bool Visitor::TryTap(std::string_view path) {
    const std::vector<VisibleNode> controls = TappableControls();
    const VisibleNode* control = Named(controls, path);
    if (control) {
        _watchdog.Note(std::string(path));
        _driver.TapAt(control->Bounds.Center());
    }
    return control;
}

void Visitor::Step() {
    if (TryTap("UpdatePopup/Update")) {
        if (InstallsUpdate)
            InstallsUpdate();
        return;
    }
    const std::vector<VisibleNode> controls = TappableControls();
    bool hesitates = false;
    for (const Answer& answer : Answers) {
        if (!Named(controls, answer.Path))
            continue;
        if ((hesitates = _random.NextDouble() >= answer.Chance))
            continue;
        TryTap(answer.Path);
        if (answer.Path == RefuseHearts)
            WaitForHearts();
        return;
    }
    // The account popup lets nobody go under too short a name.
    if (!hesitates && TryTap("AccountSettingsPopup/Name")) {
        _driver.Type("Ann");
        return;
    }
    // What has no button goes at a tap anywhere.
    if (!hesitates && TakeableTiles().empty())
        _driver.TapAt(Screen::Size() / 2.f);
}

void Visitor::WaitForHearts() {
    const auto hearts = Game::InnermostContainer()->Resolve<Game::Features::ProgressSystem::IHealthProgress>();
    if (const auto status = hearts->GetHealthStatus(false); status.Hearts == 0) {
        _watchdog.Note("wait for hearts");
        Clock::Advance(status.TimeToNextHeart + TimeSpan::FromMinutes(_random.Range(1, 150)));
    }
}

}
