#include "driver/watchdog.h"

#include "engine/input/hit_test.h"
#include "engine/render/camera.h"
#include "puzzle/chip/chip.h"

#include "core/views/view_model.h"
#include "driver/driver.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "engine/scene/scenes.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "game/features/shop/features/starter_pack/starter_pack.h"
#include "game/features/shop/shop_view.h"
#include "game/features/story/decorations/decoration_panel.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/launch.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/ui_view.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/task.h"

#include <array>

namespace Pelagrin {

namespace {

constexpr size_t DeedsRemembered = 30;

/// The client warns of a call that got no answer, as "[Warn] [Server] POST /v2/…: Connection refused".
std::optional<std::string_view> ConnectionFailureIn(std::string_view warning) {
    constexpr std::string_view prefix = "[Warn] [Server] ";
    if (!warning.starts_with(prefix))
        return std::nullopt;
    warning.remove_prefix(prefix.size());
    const size_t space = warning.find(' ');
    const size_t colon = warning.find(": ");
    if (space == std::string_view::npos || colon == std::string_view::npos || space > colon ||
        !warning.substr(space + 1).starts_with('/'))
        return std::nullopt;
    return warning.substr(colon + 2);
}

/// What the game logs at error level, as its design asks, for a state that the long runs bring about on purpose: with
/// the date moved to where no competition or no solo event runs (as at some turns of the year, or with another one
/// chosen in the console), the competition's service and the solo event's scoring say so; Sign in with Apple logs a
/// chooser that the player closed; a quiet sign-in at the start logs a Google identity that has an account other than
/// the device's, as the shake's players, who share the desktop's few test identities on one server, make them.
constexpr std::array ExpectedErrors{
    std::string_view("Nothing events available"), std::string_view("Event not exist None"),
    std::string_view("The user canceled the authorization attempt (code 1001)"),
    std::string_view("[NakamaLoginService] The Google identity belongs to another account"),
    std::string_view("[NakamaLoginService] The Apple identity belongs to another account")};

bool IsExpected(std::string_view line) {
    return line.starts_with("[Error] [") && std::ranges::any_of(ExpectedErrors, [line](std::string_view expected) {
               return line.ends_with(fmt::format("] {}", expected));
           });
}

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
          if (severity != Diagnostics::Severity::Warning)
              return;
          const std::string warning = Trim(text);
          ++_warnings[std::string(warning)];
          if (const auto failure = ConnectionFailureIn(warning))
              _connectionFailures.emplace(*failure);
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
    if (const std::vector<std::string> errors = TakeErrors(); !errors.empty())
        Fail("an error was logged: " + Join("\n", errors));
    // The views of the story too, where the balances are not at hand.
    NoteViews();
    CheckMainScreenOverLevel();
    if (!IsGameLoaded())
        return;
    CheckBalances();
}

// The main screen slides away while a level comes in; for longer, it covers the level's own screens.
void Watchdog::CheckMainScreenOverLevel() {
    constexpr double MostSeconds = 10;
    const Game::GameStatus status = Game::DescribeGame();
    if (status.State != "MahjongState" || !Contains(status.Views, "IMainScreenView")) {
        _mainScreenOverLevelSince.reset();
        return;
    }
    if (!_mainScreenOverLevelSince)
        _mainScreenOverLevelSince = Seconds();
    else if (Seconds() - *_mainScreenOverLevelSince > MostSeconds)
        Fail("the main screen shows over a running level");
}

// Some sign-ins log an unreachable server as an error. With the network gone or the server down, as the long runs
// make them, that is the game doing what it should: it counts as a warning, as do the expected errors above.
std::vector<std::string> Watchdog::TakeErrors() {
    std::vector<std::string> errors = _driver.TakeErrors();
    std::erase_if(errors, [this](const std::string& error) {
        const std::string line = Trim(error);
        const bool repeats =
            IsExpected(line) ||
            std::ranges::any_of(_expectedErrors,
                                [&line](const std::string& ending) { return line.ends_with(ending); }) ||
            (line.starts_with("[Error] [Server] ") &&
             std::ranges::any_of(_connectionFailures,
                                 [&line](const std::string& failure) { return line.ends_with("] " + failure); }));
        if (repeats)
            ++_warnings[std::string(line)];
        return repeats;
    });
    return errors;
}

void Watchdog::CheckBalances() const {
    for (const auto& [name, balance] : Balances(*Game::InnermostContainer())) {
        if (balance < 0)
            Fail(Format("the balance of {0} is {1}", name, balance));
    }
}

template <class View>
void Watchdog::NoteShown(std::string_view name) {
    if (!Scenes::FindAll<View>().empty())
        _views.emplace(name);
}

void Watchdog::NoteViews() {
    for (const std::string& view : Game::DescribeGame().Views)
        _views.insert(view);
    // A feature's own context, such as the story's, keeps its views apart.
    if (const Ref<Container> inner = Game::InnermostContainer()) {
        if (const Ref<Core::ViewSystem::ViewModel> views = inner->TryResolve<Core::ViewSystem::ViewModel>()) {
            for (const Core::ViewSystem::ViewData& data : views->GetViewsData()) {
                if (data.View && data.View->ViewState() == Core::ViewSystem::ViewState::Shown)
                    _views.insert(data.ViewConcreteType.Name());
            }
        }
    }
    for (const Handle<Mahjong::IUIView>& view : Scenes::FindAll<Mahjong::IUIView>())
        _views.emplace(TypeNameOf(*view));
    // What features make by themselves: the shop's screens, the parts of a story stage, the console and its pages.
    NoteShown<Game::Features::Shop::IShopView>("IShopView");
    NoteShown<Game::Features::Shop::IStarterPackView>("IStarterPackView");
    NoteShown<Game::Features::Shop::IChainOfferView>("IChainOfferView");
    NoteShown<Game::Features::Story::IQuestMarks>("IQuestMarks");
    NoteShown<Game::Features::Story::IDecorationPanel>("IDecorationPanel");
    NoteShown<Game::Features::InGameDebug::DebugMenuController>("Console");
    for (const Handle<Game::Features::InGameDebug::DebugPageDefinition>& page :
         Scenes::FindAll<Game::Features::InGameDebug::DebugPageDefinition>())
        _views.emplace("Console/" + page->GetNode().Name());
}

namespace {

/// The tiles of a level, and what a tap on a free one lands on: a level under a scene that is not its own shows there.
std::string DescribeBoard() {
    const Mahjong::ChipList tiles = TilesOnField();
    if (tiles.empty())
        return "no tiles";
    const auto free = std::ranges::find_if(
        tiles, [](const Handle<Mahjong::IChip>& tile) { return !tile->Overlap() && tile->Interactable(); });
    if (free == tiles.end())
        return fmt::format("{} tiles, none free", tiles.size());
    const Handle<Node> hit = HitTest().TopmostAt(ScreenPointOf((*free)->Root()));
    return fmt::format("{} tiles, a tap on a free one lands on {}", tiles.size(), hit ? hit->Path() : "nothing");
}

}

void Watchdog::Fail(const std::string& what) const {
    const Game::GameStatus status = Game::DescribeGame();
    std::vector<std::string> buttons;
    for (const VisibleNode& button : TappableControls())
        buttons.push_back(button.Path);
    throw std::runtime_error(fmt::format("At {:.2f} s, {}\nState: {}, level {}, scene {}\nBoard: {}\nViews: "
                                         "{}\nTappable: {}\nWaiting: {}\nLast deeds:\n{}",
                                         Seconds(), what, status.State, IsGameLoaded() ? LevelsPassed() + 1 : 0,
                                         Scenes::ActiveName(), DescribeBoard(), Join(", ", status.Views),
                                         Join(", ", buttons), Join(", ", LiveTaskNames()),
                                         Join("\n", std::vector(_lastDeeds.begin(), _lastDeeds.end()))));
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
