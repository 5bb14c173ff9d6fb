/*
 * Serves as a command line driver: the options are declared and parsed into one DriverOptions, the
 * Driver is built from them, and then each line of standard input is run as a command. The replies
 * go to standard output and the errors that end the program to standard error, so a reader of the
 * replies never has to tell the two apart. The loop ends with the input, or with the exception
 * that the game's own loop ended on.
 */
#include "driver/driver.h"
#include "runtime/loop.h"
#include "runtime/strings.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <iostream>

using namespace Pelagrin;

namespace {

Vec2Int ParseSize(const std::string& text) {
    constexpr int largest = 8192;
    const std::vector<std::string> sides = Split(text, 'x');
    // Whatever cannot be read becomes 0, so the one range check below turns it away too: "1080"
    // has one side and gives 0x0, "ax1920" gives 0x1920, and both fail the lower bound. 8192x1
    // passes and 8193x1 does not.
    const Vec2Int size =
        sides.size() == 2 ? Vec2Int(ParseInt(sides[0]).value_or(0), ParseInt(sides[1]).value_or(0)) : Vec2Int(0);
    if (std::min(size.x, size.y) < 1 || std::max(size.x, size.y) > largest)
        throw std::invalid_argument("\"" + text + "\" is no size such as 1080x1920");
    return size;
}

// The app keeps references into `options` and writes through them during the parse, so `options`
// has to stay where it is until the parse is over.
void Declare(CLI::App& app, DriverOptions& options) {
    using Program = DriverOptions::Program;
    app.add_option("--data", options.Data, "The save folder (default: a new temporary one)");
    app.add_option("--overlay", options.Overlay, "Files that replace those under assets/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--server", options.Server, "The game server, as HOST:PORT (default: platform/server.json)");
    app.add_option("--server-key", options.ServerKey, "That server's key");
    app.add_flag("--local-server", options.StartsLocalServer,
                 "Start a local game server of its own and play against it (shake stops and starts it)");
    app.add_option("--seed", options.Seed, "The seed of all chance");
    app.add_option_function<std::string>(
        "--now", [&](const std::string& date) { options.Now = DateTime::Parse(date); }, "The date at the start (ISO)");
    app.add_flag("--machine-zone", options.MachineZone,
                 "The device's time zone is the machine's (TZ), with its changes of offset (default: UTC)");
    app.add_option_function<std::string>(
        "--size", [&](const std::string& size) { options.Size = ParseSize(size); }, "The screen, as WxH");
    app.add_flag_callback("--no-draw", [&] { options.BuildsEveryFrame = false; }, "Build no draw list but for shots");
    app.add_flag("--paced", options.Paced, "Run the frames at the wall clock's pace, as the window does");
    app.add_flag("--timed-work", options.TimesFrameWork,
                 "Time the work spread over frames on the wall clock, as the window does (for measures)");
    app.add_flag_callback("--puzzle", [&] { options.Start = Program::Puzzle; }, "Start the puzzle on its own");
    app.add_flag_callback("--empty", [&] { options.Start = Program::Nothing; }, "Start nothing");
}

}

int main(int argc, char** argv) {
    CLI::App app("Runs Pelagrin without a window: one command a line in, one line of JSON out.", "pelagrin-drive");
    try {
        DriverOptions options{.BuildsEveryFrame = true};
        Declare(app, options);
        app.parse(argc, argv);
        Driver driver(options);
        for (std::string line; std::getline(std::cin, line);) {
            // A blank line gets no reply, so a caller must not wait for one. The flush of
            // `std::endl` matters: a program at the other end of a pipe waits for the reply before
            // it sends its next command.
            if (!IsBlank(line))
                std::cout << driver.Run(line).Dump() << std::endl;
            // The start ended on a fault in the shipped content, as the window's program does.
            if (const std::exception_ptr ended = Loop::Ended())
                std::rethrow_exception(ended);
        }
        return 0;
    } catch (const CLI::ParseError& error) {
        // A request for help arrives here as well, since CLI11 throws for it; `exit` prints the
        // help and gives 0. This handler must come before the next one, which would also catch it
        // and return 1.
        return app.exit(error);
    } catch (const std::exception& error) {
        std::cerr << "pelagrin-drive: " << error.what() << '\n';
        return 1;
    }
}
