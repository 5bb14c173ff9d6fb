/*
 * Tests a level before play and gives the first fault found as words, or nothing. The checks go
 * from the whole level to each stage, then to its tiles, the names its blockers use and the number
 * of types it deals. Size limits come before the work that grows with size. `LoadPlayableLevel`
 * turns both a failed load and a found fault into one logged error and an empty result.
 */
#include "puzzle/builder/level_check.h"

#include "core/logging/log.h"
#include "puzzle/builder/types_generator.h"

namespace Mahjong::Builder {

namespace {

/// In world units: far beyond any screen, yet near enough for the arithmetic of a flight.
constexpr float FarthestTile = 1000;
/// Far above what a screen shows (the shipped levels have at most 216 tiles a stage and 3 stages), and low enough
/// for a frame to stay quick. tools/levels/check.py reads these two.
constexpr int MostTilesInStage = 1000;
constexpr int MostStages = 20;

/// The tiles that the blockers name, each as often as it is named.
std::vector<CardGUID> NamedTiles(const MechanicsOptions& options) {
    std::vector<CardGUID> named;
    for (const GuidOptions* list :
         {&options.IceOptions, &options.StoneOptions, &options.QuestionBoxOptions, &options.GullOptions,
          &options.GrassOptions, &options.JellyOptions, &options.CloudOptions})
        std::ranges::copy(list->ChipsGuids, std::back_inserter(named));
    for (const ChainOptions::Chain& chain : options.ChainOptions.Chains)
        named.push_back(chain.Guid);
    for (const KeyLockOptions::Group& group : options.KeyLockOptions.Groups)
        named.insert(named.end(), {group.Key, group.Lock});
    for (const CurtainOptions::Curtain& curtain : options.CurtainOptions.Curtains)
        named.push_back(curtain.Guid);
    for (const MapOptions::Group& map : options.MapOptions.Groups)
        std::ranges::transform(map.Items, std::back_inserter(named), &MapOptions::Item::Guid);
    for (const BubbleOptions::Group& bubble : options.BubbleOptions.Groups)
        std::ranges::copy(bubble.Cards, std::back_inserter(named));
    for (const ArtifactOptions::Group& artifact : options.ArtifactOptions.Groups) {
        named.push_back(artifact.Lock);
        std::ranges::copy(artifact.Keys, std::back_inserter(named));
    }
    for (const GeneratorOptions::Group& generator : options.GeneratorOptions.Groups)
        named.insert(named.end(), {generator.Generator, generator.Conveyor});
    return named;
}

// Two rules are kept: no two tiles share a name, and every blocker names a tile of this stage.
std::optional<std::string> FindNamingFault(const MahjongStage& stage) {
    std::vector<std::string> tiles;
    for (const ChipLocation& location : stage.Level.chipsLocations)
        tiles.push_back(location.CardGuid.Value);
    // Both the search for equal neighbours and the binary search below need this order.
    std::ranges::sort(tiles);
    if (const auto twice = std::ranges::adjacent_find(tiles); twice != tiles.end())
        return Format("names two tiles \"{0}\"", *twice);
    // The list keeps repeats, so its size is the total number of blocker entries. A stage of 10
    // tiles may have up to 40 of them, and 41 is a fault.
    const std::vector<CardGUID> named = NamedTiles(stage.MechanicsOptions);
    // A tile may carry blockers of several kinds, but never more than a few.
    if (named.size() > 4 * tiles.size())
        return Format("has {0} blockers on {1} tiles", named.size(), tiles.size());
    for (const CardGUID& tile : named) {
        if (!std::ranges::binary_search(tiles, tile.Value))
            return Format("has a blocker on the tile \"{0}\", which it does not have", tile.Value);
    }
    return std::nullopt;
}

/// Bubbles and maps carry their tiles. One that two of them hold would be destroyed with the first to go.
std::optional<CardGUID> FindTileCarriedTwice(const MechanicsOptions& options) {
    // Bubbles and maps go into one list, so a tile held by a bubble and also by a map is found
    // just like one held by two bubbles. Sorting then brings equal names side by side.
    std::vector<CardGUID> carried;
    for (const BubbleOptions::Group& bubble : options.BubbleOptions.Groups)
        std::ranges::copy(bubble.Cards, std::back_inserter(carried));
    for (const MapOptions::Group& map : options.MapOptions.Groups)
        std::ranges::transform(map.Items, std::back_inserter(carried), &MapOptions::Item::Guid);
    std::ranges::sort(carried);
    const auto twice = std::ranges::adjacent_find(carried);
    return twice == carried.end() ? std::nullopt : std::optional(*twice);
}

// Returns a phrase that continues "stage N", which the caller puts in front. An empty stage
// pointer counts as a stage without tiles, so nothing below meets one.
std::optional<std::string> FindStageFault(const Ref<MahjongStage>& stage) {
    if (!stage || stage->Level.chipsLocations.empty())
        return "has no tiles";
    if (Count(stage->Level.chipsLocations) > MostTilesInStage)
        return Format("has {0} tiles, and at most {1} are played", Count(stage->Level.chipsLocations),
                      MostTilesInStage);
    if (Count(stage->Generator.chips) > MostTilesInStage)
        return Format("has {0} groups of types", Count(stage->Generator.chips));

    // Counts the tiles that have no type of their own and so must get one from the groups.
    int64_t untyped = 0;
    for (const ChipLocation& location : stage->Level.chipsLocations) {
        // The types generator keeps one list of tiles for each layer from 0 to `LayerCount - 1`.
        if (location.Layer < 0 || location.Layer >= TypesGenerator::LayerCount)
            return Format("has a tile on layer {0}", location.Layer);
        // The comparison is negated on purpose: a NaN coordinate makes `<=` false, so it is
        // reported too, where a plain `>` would let it through.
        if (!(glm::length(location.Position) <= FarthestTile))
            return Format("has a tile at {0}, {1}", location.Position.x, location.Position.y);
        if (!location.AssignedType || location.AssignedType->Type.empty())
            ++untyped;
    }
    if (const auto fault = FindNamingFault(*stage))
        return fault;
    int64_t dealt = 0;
    for (const ChipGroupProfile& group : stage->Generator.chips) {
        // A group that deals nothing may lack a type, since its type is never put on a tile.
        if (group.groups > 0 && group.type.empty())
            return "has a group without a type";
        // Each group stands for three tiles, and a negative count adds nothing. The sum is 64 bits
        // wide because a single group count near the limit of `int`, times three, would already
        // overflow one.
        dealt += int64_t{3} * std::max(group.groups, 0);
    }
    // The numbers must match exactly. With 9 tiles of which 3 have a type, 6 are left, so the
    // group counts must add up to 2. Too few would leave tiles without a type, and too many would
    // be cut off when the tiles run out, which could break up a set of three.
    if (dealt != untyped)
        return Format("deals {0} types to {1} tiles", dealt, untyped);
    if (const std::optional<CardGUID> tile = FindTileCarriedTwice(stage->MechanicsOptions))
        return Format("puts the tile \"{0}\" in two bubbles or maps", tile->Value);
    return std::nullopt;
}

}

std::optional<std::string> FindLevelFault(const MahjongLevel& level) {
    // The mode is compared with the known values because a number read from a document can be cast
    // to the enum without being one of them.
    if (!Contains(EnumValues<GameModeType>(), level.GameMode))
        return Format("its game mode {0} is unknown", level.GameMode);
    if (level.Stages.empty())
        return "it has no stage";
    if (Count(level.Stages) > MostStages)
        return Format("it has {0} stages, and at most {1} are played", Count(level.Stages), MostStages);
    for (int index = 0; index < Count(level.Stages); ++index) {
        // Stages are counted from 1 in the message, so index 0 is reported as "stage 1".
        if (const auto fault = FindStageFault(level.Stages[index]))
            return Format("stage {0} {1}", index + 1, *fault);
    }
    return std::nullopt;
}

Task<Ref<MahjongLevel>> LoadPlayableLevel(LevelResult level) {
    std::optional<std::string> fault;
    try {
        const Ref<MahjongLevel> document = co_await level.LevelLoader->Load();
        fault = FindLevelFault(*document);
        if (!fault)
            co_return document;
    } catch (const OperationCancelled&) {
        // A cancelled load says nothing about the level, so it goes on to the caller and is not
        // logged as a fault.
        throw;
    } catch (const std::exception& error) {
        fault = error.what();
    }
    // Reached only with a reason in `fault`, either from the check or from the exception, as a
    // playable level has already been returned.
    Log::Mahjong::Error("The level {0} cannot be played: {1}", level.LevelMeta.Name, *fault);
    co_return nullptr;
}

}
