/*
 * Reaches from the driver into the running puzzle. The lookups go step by step from the game's
 * container to the level's session, and from there to its result or its field; where a step is
 * missing they give null or an empty list, so they can be polled while a level is loading or gone.
 * StartLevel checks a level, enters it through the standalone puzzle or the whole game's state
 * machine, and runs frames until its tiles are there.
 */
#include "driver/puzzle_access.h"

#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/input/hit_test.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/data/constants.h"
#include "game/fsm/state_machine.h"
#include "game/launch.h"
#include "puzzle/api/level_services.h"
#include "puzzle/builder/level_check.h"
#include "puzzle/entry_point/mahjong_provider.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/game/game_mode.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "runtime/preferences.h"

namespace Pelagrin {

using namespace Mahjong::API;

namespace {

// Gives out a level from text already in memory, so it is ready at once. Each Load parses anew and
// so hands over a level of its own.
class DocumentLoader : public ILevelLoader {
public:
    explicit DocumentLoader(std::string document) : _document(std::move(document)) {}

    LoadStatus Status() const override { return LoadStatus::Ready; }
    Task<Ref<MahjongLevel>> Load() override { return FromResult(MahjongLevel::Parse(_document)); }

private:
    std::string _document;
};

LevelResult TrialOf(const std::string& name, const std::string& document) {
    // The level is parsed and checked here, before anything running is left, so a bad document
    // throws and the current level stays. The parsed copy only supplies the names and kinds; play
    // uses the one from the loader.
    const Ref<MahjongLevel> level = MahjongLevel::Parse(document);
    if (const std::optional<std::string> fault = Mahjong::Builder::FindLevelFault(*level))
        throw std::runtime_error("the level cannot be played: " + *fault);
    return {.LevelMeta = {.Name = name,
                          .GUID = level->GUID,
                          .LevelDifficulty = level->LevelDifficulty,
                          .GameModeType = level->GameMode},
            .LevelLoader = Make<DocumentLoader>(document),
            .IsTrial = true};
}

void EnterFromGame(Driver& driver, LevelResult level) {
    if (!driver.WaitUntil(&IsGameLoaded))
        throw std::runtime_error("the game has not finished loading");
    // A new player is led on into a level, which would replace this one.
    driver.WaitUntil([] { return static_cast<bool>(PuzzleResult()); }, 3);

    const auto payload = Make<SessionPayload>();
    payload->LevelData = std::move(level);
    Game::FSM::GoMahjong(Game::InnermostContainer()->Resolve<Game::FSM::IStateMachine>(), {payload});
}

}

bool IsGameLoaded() {
    const std::string state = Game::DescribeGame().State;
    return state == "GameState" || state == "MahjongState";
}

int LevelsPassed() {
    return Game::InnermostContainer()->Resolve<ILevelNumberProvider>()->GetMahjongLevel();
}

int SavedHearts() {
    return Preferences::GetInt(Game::Data::GameConst::HEALTH_KEY);
}

std::vector<VisibleNode> TappableControls() {
    std::vector<VisibleNode> nodes = VisibleNodes();
    // Whatever lies under a tile in the tree is left out with it, not just the tile's own node.
    std::erase_if(nodes, [](const VisibleNode& node) {
        return !node.Tappable || node.Target->GetComponentInParent<Mahjong::IChip>();
    });
    return nodes;
}

Ref<Container> PuzzleSession() {
    const Ref<Container> game = Game::InnermostContainer();
    const auto provider = game ? game->TryResolve<Mahjong::EntryPoint::MahjongProvider>() : nullptr;
    // Asked for anew in each call, because the session changes with the level.
    return provider ? provider->SessionContainer() : nullptr;
}

Ref<SessionResult> PuzzleResult() {
    const Ref<Container> session = PuzzleSession();
    const auto mode = session ? session->Resolve<Mahjong::Game::GameModeFactory>()->LastMade() : nullptr;
    return mode ? mode->Result() : nullptr;
}

Mahjong::ChipList TilesOnField() {
    const Ref<Container> session = PuzzleSession();
    const auto field = session ? session->Resolve<Mahjong::IFieldManager>()->Field() : nullptr;
    return field ? Mahjong::GetFieldChips(*field) : Mahjong::ChipList();
}

Mahjong::ChipList TakeableTiles() {
    const Ref<SessionResult> result = PuzzleResult();
    // A result exists only where there is a session, so the test for null must stay ahead of the
    // call on PuzzleSession().
    if (!result || result->ResultType != SessionResultType::None || result->LoseReason != MahjongLoseReason::None ||
        !PuzzleSession()->Resolve<Mahjong::IFieldManager>()->Input().IsPickPending())
        return {};
    // One hit test serves all the tiles, and the tile's own flags are asked first, so that only
    // likely tiles are looked up in it.
    const HitTest hits;
    Mahjong::ChipList tiles = TilesOnField();
    std::erase_if(tiles, [&hits](const Handle<Mahjong::IChip>& tile) {
        return tile->Overlap() || !tile->Interactable() || !TapReaches(hits, *tile);
    });
    return tiles;
}

bool TapReaches(const HitTest& hits, const Mahjong::IChip& tile) {
    // The hit may be on a part of the tile, hence the search through its parents. The point is not
    // turned over as in TapPointOf: hit tests count y from the bottom.
    const Handle<Node> hit = hits.TopmostAt(ScreenPointOf(tile.Root()));
    return hit && hit->GetComponentInParent<Mahjong::IChip>() == &tile;
}

Vec2 TapPointOf(const Mahjong::IChip& tile) {
    const Vec2 point = ScreenPointOf(tile.Root());
    // Fingers count y from the top: on a screen 1920 high, a tile at 500 from the bottom is tapped
    // at 1420.
    return {point.x, Screen::Height() - point.y};
}

void StartLevel(Driver& driver, const std::string& name, const std::string& document) {
    const LevelResult level = TrialOf(name, document);
    const Ref<Container> game = Game::InnermostContainer();
    if (const auto standalone = game ? game->TryResolve<Mahjong::Mock::StandalonePuzzle>() : nullptr)
        standalone->PlayLevel(level);
    else
        EnterFromGame(driver, level);

    const auto isBuilt = [&level] {
        const Ref<SessionResult> result = PuzzleResult();
        // The level before may still be there with its result and tiles, so the loader, made for
        // this start alone, tells the two apart. Copies of the LevelResult share that loader, so
        // comparing it works on both ways in.
        return result && result->Payload->LevelData.LevelLoader == level.LevelLoader && !TilesOnField().empty();
    };
    if (!driver.WaitUntil(isBuilt))
        throw std::runtime_error("the level did not start");
}

}
