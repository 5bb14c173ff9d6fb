/*
 * Turns text commands into calls on the driver, the game and the runtime, and hands back what they
 * find as JSON. A handler reads its arguments from the front, acts, and returns either an object,
 * whose members Driver::Run adds to the reply, or an empty value when there is nothing to tell. It
 * throws to fail, which Driver::Run turns into an error reply. The table at the end ties the typed
 * names to the handlers while the program starts, so that DriverCommand::Run can look them up.
 */
#include "driver/command.h"
#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "game/launch.h"
#include "runtime/preferences.h"
#include "runtime/random.h"
#include "runtime/strings.h"
#include "runtime/task.h"

#include <fstream>
#include <unistd.h>

namespace Pelagrin {

namespace {

Json ListOf(const std::vector<std::string>& lines) {
    return Json::Array({lines.begin(), lines.end()});
}

Json Wait(Driver& driver, CommandArguments& arguments) {
    driver.Wait(arguments.Number());
    return {};
}

Json State(Driver& driver, CommandArguments&) {
    const Game::GameStatus status = Game::DescribeGame();
    return Json::Object(
        {{"state", status.State}, {"views", ListOf(status.Views)}, {"errors", ListOf(driver.TakeErrors())}});
}

Json Tree(Driver&, CommandArguments& arguments) {
    // Rest throws when nothing is left, so it is asked only if a filter was typed; a bare `tree`
    // is valid.
    const std::string filter = arguments.IsEmpty() ? "" : arguments.Rest();
    Json nodes = Json::Array();
    for (const VisibleNode& node : VisibleNodes()) {
        if (!ContainsText(node.Path, filter))
            continue;
        const Rect& rect = node.Bounds;
        nodes.Push(Json::Object({{"path", node.Path},
                                 {"rect", Json::Array({RoundToInt(rect.X), RoundToInt(rect.Y), RoundToInt(rect.Width),
                                                       RoundToInt(rect.Height)})},
                                 {"text", node.Text.value_or("")},
                                 {"tappable", node.Tappable}}));
    }
    return Json::Object({{"nodes", nodes}});
}

Json Tap(Driver& driver, CommandArguments& arguments) {
    // The first word decides: `tap 120 340` is a point, `tap Menu/Play` a path. A path whose first
    // word reads as a number is taken for a point.
    if (arguments.StartsWithNumber())
        driver.TapAt(arguments.Point());
    else
        driver.Tap(arguments.Rest());
    return {};
}

Json Drag(Driver& driver, CommandArguments& arguments) {
    // The start is read in a statement of its own, because C++ does not fix the order in which
    // call arguments are evaluated. `drag 10 20 30 40` thus goes from (10, 20) to (30, 40).
    const Vec2 from = arguments.Point();
    driver.Drag(from, arguments.Point());
    return {};
}

Json Type(Driver& driver, CommandArguments& arguments) {
    // Spaces inside the text arrive as typed, since Rest does not split it into words.
    driver.Type(arguments.Rest());
    return {};
}

Json Key(Driver& driver, CommandArguments& arguments) {
    driver.PressKey(arguments.Rest());
    return {};
}

Json ReadPreference(const std::string& key) {
    const std::optional<Preferences::Type> type = Preferences::TypeOf(key);
    if (type == Preferences::Type::Int)
        return Preferences::GetInt(key);
    if (type == Preferences::Type::Float)
        return Preferences::GetFloat(key);
    // A key that is not stored has no type and answers an empty value, which tells it apart from a
    // stored string.
    return type ? Json(Preferences::GetString(key)) : Json();
}

/// A key keeps its type. A new one is a number if the value reads as one.
void WritePreference(const std::string& key, const std::string& value) {
    const std::optional<Preferences::Type> type = Preferences::TypeOf(key);
    // A new key has no type yet and so allows every kind.
    auto allows = [&](Preferences::Type wanted) { return !type || type == wanted; };
    // The order matters for a new key: `5` becomes an Int, `2.5` a Float, and `abc` a String. A
    // Float key given `5` skips this branch and stores 5.0, a String key keeps `5` as text, and an
    // Int key given `abc` ends in the exception.
    if (const std::optional<int> whole = ParseInt(value); whole && allows(Preferences::Type::Int))
        Preferences::SetInt(key, *whole);
    else if (const std::optional<float> real = ParseFloat(value);
             real && (type == Preferences::Type::Float || (!type && ContainsText(value, "."))))
        Preferences::SetFloat(key, *real);
    else if (allows(Preferences::Type::String))
        Preferences::SetString(key, value);
    else
        throw std::invalid_argument("\"" + value + "\" is not the kind of number that \"" + key + "\" holds");
}

Json Pref(Driver&, CommandArguments& arguments) {
    const std::string key = arguments.Word();
    if (!arguments.IsEmpty())
        WritePreference(key, arguments.Rest());
    // The value is read back from the store, so the reply to a write shows what was kept and as
    // which type.
    return Json::Object({{"value", ReadPreference(key)}});
}

Json MoveClock(Driver&, CommandArguments& arguments) {
    // No frame runs here; the game needs a later one, such as from `wait`, to act on the new time.
    Clock::Advance(TimeSpan::FromSeconds(arguments.Number()));
    return {};
}

Json Seed(Driver&, CommandArguments& arguments) {
    // The number is rounded to the nearest whole, so 7.6 seeds with 8.
    Random::Shared().Seed(static_cast<std::uint64_t>(std::llround(arguments.Number())));
    return {};
}

/// `restart`, or `restart device [SECONDS]`: a start of the device too, off for so long, its clock running on.
Json Restart(Driver& driver, CommandArguments& arguments) {
    if (arguments.IsEmpty()) {
        driver.Restart();
        return {};
    }
    if (arguments.Word() != "device")
        throw std::invalid_argument("restart takes nothing, or \"device\" and the seconds the device is off");
    const double off = arguments.IsEmpty() ? 0 : arguments.Number();
    // Number has already refused infinities and NaN, so this turns away negative times. All the
    // checks come before the game is closed, so a mistyped command leaves it running.
    if (!(off >= 0))
        throw std::invalid_argument("A device is off for no less than 0 seconds");
    // The clock moves in the callback, between shutdown and launch, so the game starts with the
    // time already gone by.
    driver.RestartDevice([off] { Clock::Advance(TimeSpan::FromSeconds(off)); });
    return {};
}

Json Shot(Driver& driver, CommandArguments& arguments) {
    driver.Shot(arguments.Rest());
    return {};
}

// Keeps three decimals: 1.23456 becomes 1.235.
double Rounded(double value) {
    return std::round(value * 1000) / 1000;
}

Json Stats(Driver& driver, CommandArguments&) {
    // The count covers the frames since the last taking, so it is read before the times are taken.
    const std::int64_t frames = driver.FramesSinceTaken();
    std::vector<double> times = driver.TakeFrameMilliseconds();
    std::ranges::sort(times);
    // Picks a measured time by index and does not interpolate. Of 10 sorted times, rank 50 takes
    // index 9 * 50 / 100 = 4, rank 99 index 8 and rank 100 index 9, the slowest. Without times the
    // answer is 0.
    auto percentile = [&](size_t rank) { return times.empty() ? 0 : Rounded(times[(times.size() - 1) * rank / 100]); };
    // Built afresh, so the drawing figures describe the present screen even when frames run
    // without being built. The times are already taken, so this build does not count in them.
    const DrawList& frame = driver.BuildFrame();
    return Json::Object({{"frames", frames},
                         {"cpu_ms_p50", percentile(50)},
                         {"cpu_ms_p99", percentile(99)},
                         {"cpu_ms_max", percentile(100)},
                         {"draw_calls", frame.DrawCalls()},
                         {"overdraw", Rounded(frame.Overdraw())},
                         {"objects", Object::LiveCount()},
                         {"tasks", LiveTaskCount()},
                         {"rss_mb", Rounded(ResidentMegabytes())}});
}

/// The nodes that paint most of the screen in a frame, with how many screenfuls each paints.
Json Painted(Driver&, CommandArguments& arguments) {
    // A fraction is cut off: 2.9 lists two nodes.
    const auto most = arguments.IsEmpty() ? 20 : static_cast<size_t>(arguments.Number());
    DrawList list;
    std::vector<NodeOverdraw> tally;
    RenderSystem::BuildFrame(list, &tally);
    std::vector<std::pair<std::string, double>> byPath;
    for (const NodeOverdraw& drawn : tally) {
        const std::string path = drawn.Target->Path();
        // Nodes that share a path are added up: two that paint 0.5 and 0.25 screenfuls appear once
        // with 0.75.
        const auto known = std::ranges::find(byPath, path, &std::pair<std::string, double>::first);
        if (known == byPath.end())
            byPath.emplace_back(path, drawn.Overdraw);
        else
            known->second += drawn.Overdraw;
    }
    // The stable sort leaves paths with equal overdraw in the order in which the tally first named
    // them.
    std::ranges::stable_sort(byPath, std::greater(), &std::pair<std::string, double>::second);
    Json nodes = Json::Array();
    for (const auto& [path, overdraw] : byPath | std::views::take(most))
        nodes.Push(Json::Object({{"path", path}, {"overdraw", Rounded(overdraw)}}));
    // The total is that of the whole frame, including nodes that the limit leaves out.
    return Json::Object({{"overdraw", Rounded(list.Overdraw())}, {"nodes", nodes}});
}

Json Tasks(Driver&, CommandArguments&) {
    return Json::Object({{"tasks", ListOf(LiveTaskNames())}});
}

Json Spawn(Driver& driver, CommandArguments& arguments) {
    return Json::Object({{"path", driver.Spawn(arguments.Rest())->Path()}});
}

// Constructing these entries is what registers the commands, though nothing here reads the array.
// The typed name may differ from the function's, as with `clock` and MoveClock.
const DriverCommand commands[] = {
    {"wait", &Wait},   {"state", &State},     {"tree", &Tree},       {"tap", &Tap},
    {"drag", &Drag},   {"type", &Type},       {"key", &Key},         {"pref", &Pref},
    {"shot", &Shot},   {"clock", &MoveClock}, {"restart", &Restart}, {"stats", &Stats},
    {"tasks", &Tasks}, {"spawn", &Spawn},     {"seed", &Seed},       {"painted", &Painted},
};

}

}
