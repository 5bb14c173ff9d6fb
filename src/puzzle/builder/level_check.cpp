#include "puzzle/builder/level_check.h"

#include "core/logging/log.h"
#include "puzzle/builder/types_generator.h"

namespace Mahjong::Builder {

namespace {

/// In world units: far beyond any screen, yet near enough for the arithmetic of a flight.
constexpr float FarthestTile = 1000;

/// Bubbles and maps carry their tiles. One that two of them hold would be destroyed with the first to go.
std::optional<CardGUID> FindTileCarriedTwice(const MechanicsOptions& options) {
    std::vector<CardGUID> carried;
    for (const BubbleOptions::Group& bubble : options.BubbleOptions.Groups)
        std::ranges::copy(bubble.Cards, std::back_inserter(carried));
    for (const MapOptions::Group& map : options.MapOptions.Groups)
        std::ranges::transform(map.Items, std::back_inserter(carried), &MapOptions::Item::Guid);
    std::ranges::sort(carried);
    const auto twice = std::ranges::adjacent_find(carried);
    return twice == carried.end() ? std::nullopt : std::optional(*twice);
}

std::optional<std::string> FindStageFault(const Ref<MahjongStage>& stage) {
    if (!stage || stage->Level.chipsLocations.empty())
        return "has no tiles";

    int64_t untyped = 0;
    for (const ChipLocation& location : stage->Level.chipsLocations) {
        if (location.Layer < 0 || location.Layer >= TypesGenerator::LayerCount)
            return Format("has a tile on layer {0}", location.Layer);
        if (!(glm::length(location.Position) <= FarthestTile))
            return Format("has a tile at {0}, {1}", location.Position.x, location.Position.y);
        if (!location.AssignedType || location.AssignedType->Type.empty())
            ++untyped;
    }
    int64_t dealt = 0;
    for (const ChipGroupProfile& group : stage->Generator.chips) {
        if (group.groups > 0 && group.type.empty())
            return "has a group without a type";
        dealt += int64_t{3} * std::max(group.groups, 0);
    }
    if (dealt != untyped)
        return Format("deals {0} types to {1} tiles", dealt, untyped);
    if (const std::optional<CardGUID> tile = FindTileCarriedTwice(stage->MechanicsOptions))
        return Format("puts the tile \"{0}\" in two bubbles or maps", tile->Value);
    return std::nullopt;
}

}

std::optional<std::string> FindLevelFault(const MahjongLevel& level) {
    if (!Contains(EnumValues<GameModeType>(), level.GameMode))
        return Format("its game mode {0} is unknown", level.GameMode);
    if (level.Stages.empty())
        return "it has no stage";
    for (int index = 0; index < Count(level.Stages); ++index) {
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
        throw;
    } catch (const std::exception& error) {
        fault = error.what();
    }
    Log::Mahjong::Error("The level {0} cannot be played: {1}", level.LevelMeta.Name, *fault);
    co_return nullptr;
}

}
