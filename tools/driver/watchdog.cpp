#include "driver/watchdog.h"

#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/launch.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/ui_view.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace Pelagrin {

namespace {

constexpr size_t DeedsRemembered = 30;

Json CountsOf(const std::map<std::string, int>& counts) {
    return Json::Object({counts.begin(), counts.end()});
}

std::map<std::string, int> Balances(Container& game) {
    using namespace Game::Features::ProgressSystem;
    std::map<std::string, int> balances{{"coins", game.Resolve<ICoinProgress>()->GetCoins()},
                                        {"energy", game.Resolve<IEnergyProgress>()->GetEnergy()},
                                        {"stars", game.Resolve<IStarProgress>()->GetStars()},
                                        {"tickets", game.Resolve<ITicketsProgress>()->GetTickets()},
                                        {"hearts", SavedHearts()}};
    for (const Mahjong::BoosterType type : Boosters)
        balances.emplace(ToString(type), game.Resolve<Mahjong::IBoosterProgress>()->GetBoostersCount(type).Count);
    return balances;
}

}

Watchdog::Watchdog(Driver& driver)
    : _driver(driver), _firstFrame(driver.FrameCount()),
      _listener([this](Diagnostics::Severity severity, std::string_view text) {
          if (severity == Diagnostics::Severity::Warning)
              ++_warnings[std::string(Trim(text))];
      }) {}

void Watchdog::Note(const std::string& deed, const std::string& detail) {
    ++_deeds[deed];
    _lastDeeds.push_back(std::string(Trim(fmt::format("{:.2f} {} {}", Seconds(), deed, detail))));
    if (_lastDeeds.size() > DeedsRemembered)
        _lastDeeds.pop_front();
}

void Watchdog::Check() {
    if (ExpectsDamage)
        return;
    if (const std::vector<std::string> errors = _driver.TakeErrors(); !errors.empty())
        Fail("an error was logged: " + Join("\n", errors));
    if (!IsGameLoaded())
        return;
    CheckBalances();
    NoteViews();
}

void Watchdog::CheckBalances() const {
    for (const auto& [name, balance] : Balances(*Game::InnermostContainer())) {
        if (balance < 0)
            Fail(Format("the balance of {0} is {1}", name, balance));
    }
}

void Watchdog::NoteViews() {
    for (const std::string& view : Game::DescribeGame().Views)
        _views.insert(view);
    for (const Handle<Mahjong::IUIView>& view : Scenes::FindAll<Mahjong::IUIView>())
        _views.emplace(TypeNameOf(*view));
}

void Watchdog::Fail(const std::string& what) const {
    const Game::GameStatus status = Game::DescribeGame();
    std::vector<std::string> buttons;
    for (const VisibleNode& button : TappableControls())
        buttons.push_back(button.Path);
    throw std::runtime_error(
        fmt::format("At {:.2f} s, {}\nState: {}, level {}\nViews: {}\nTappable: {}\nLast deeds:\n{}", Seconds(), what,
                    status.State, IsGameLoaded() ? LevelsPassed() + 1 : 0, Join(", ", status.Views),
                    Join(", ", buttons), Join("\n", std::vector(_lastDeeds.begin(), _lastDeeds.end()))));
}

double Watchdog::Seconds() const {
    return static_cast<double>(_driver.FrameCount() - _firstFrame) / Driver::FramesPerSecond;
}

Json Watchdog::Report() const {
    return Json::Object({{"seconds", RoundToInt(Seconds())},
                         {"deeds", CountsOf(_deeds)},
                         {"warnings", CountsOf(_warnings)},
                         {"views", Json::Array({_views.begin(), _views.end()})}});
}

}
