/*
 * Offers the puzzle to the driver's command line: one command describes the board, one plays it to
 * an outcome, one starts a level from a file. The handlers take their arguments from the line,
 * work through puzzle_access and player, and return JSON; what goes wrong is thrown. The table at
 * the end ties each name to its handler.
 */
#include "driver/command.h"
#include "driver/driver.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "engine/assets/assets.h"
#include "puzzle/game/chip_collector.h"

namespace Pelagrin {

namespace {

Json Board(Driver&, CommandArguments&) {
    const Ref<Container> session = PuzzleSession();
    if (!session)
        throw std::runtime_error("no level is being played");

    Json tiles = Json::Array();
    for (const Handle<Mahjong::IChip>& tile : TilesOnField()) {
        // The point is where a finger would go, so x and y can be used for a tap as they are.
        // "free" comes from the tile's own flags alone: a popup may still lie over a free tile.
        const Vec2 point = TapPointOf(*tile);
        tiles.Push(Json::Object({{"guid", tile->Guid.Value},
                                 {"type", tile->Type},
                                 {"layer", tile->Layer()},
                                 {"free", !tile->Overlap() && !tile->IsBlocked},
                                 {"x", RoundToInt(point.x)},
                                 {"y", RoundToInt(point.y)}}));
    }
    Json row = Json::Array();
    for (const Handle<Mahjong::IChip>& tile : session->Resolve<Mahjong::IChipCollector>()->Hand())
        row.Push(tile->Type);
    return Json::Object(
        {{"tiles", tiles}, {"row", row}, {"slots", session->Resolve<Mahjong::ISlotsHandler>()->Count()}});
}

Json Play(Driver& driver, CommandArguments& arguments) {
    // Taps never come faster than the quickest: `play 0.1` waits 0.25 seconds between them, `play
    // 1` a whole one.
    const double secondsPerTap = arguments.IsEmpty() ? QuickestTap : std::max(arguments.Number(), QuickestTap);
    return Json::Object({{"result", ToString(PlayLevel(driver, secondsPerTap))}});
}

Json Level(Driver& driver, CommandArguments& arguments) {
    const std::string file = arguments.Rest();
    // Of files outside the assets only ordinary ones, as the assets list theirs: a device or a pipe in a level's place
    // would be read without end.
    std::error_code error;
    if (!Assets::Exists(file) && std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
        throw std::runtime_error(file + ": not an ordinary file, so no level is read from it");
    // An asset wins over a file on the disk with the same path.
    const std::string document = Assets::Exists(file) ? Assets::ReadText(file) : Files::ReadText(file);
    try {
        // The level is named after its file: "levels/12.json" becomes "12".
        StartLevel(driver, std::filesystem::path(file).stem().string(), document);
    } catch (const JsonError& error) {
        // A parse error does not know which file it is about, so the name is put before it. Other
        // errors pass through as they are.
        throw std::runtime_error(file + ": " + error.what());
    }
    return {};
}

const DriverCommand commands[] = {{"board", &Board}, {"play", &Play}, {"level", &Level}};

}

}
