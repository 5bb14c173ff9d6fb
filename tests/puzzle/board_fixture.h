#pragma once

#include "core/pools/pool_system.h"
#include "engine/render/camera.h"
#include "platform/platform_installer.h"
#include "puzzle/builder/field_builder.h"
#include "puzzle/entry_point/mahjong_provider.h"
#include "puzzle/field/field_manager.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "runtime/format.h"
#include "support/engine_fixture.h"

namespace Mahjong {

/// The real scene and session container, with no game mode running: the test builds stages and moves tiles itself.
class BoardFixture : public EngineFixture {
protected:
    struct Tile {
        Vec2 Position;
        int Layer = 0;
        std::string Type = "Type 2";
    };

    BoardFixture() {
        const auto settings = Platform::PlatformSettings::Load();
        settings->Isolate();
        Platform::PlatformInstaller::Install(*_game, settings);
        Mock::MockMahjongGameInstaller::Install(*_game);
        _game->Initialize();
        // The game's own provider prepares its scene in the frames after it is initialized; this one is the test's.
        RunFrames(2);
        _factory = _game->New<EntryPoint::MahjongFactory>(nullptr);
        BeginSession();
    }

    void BeginSession() {
        _instance = _instance.Container ? _factory->Reinitialize(_instance) : _factory->CreateInstance();
        _instance.Enable();
        _fields = _instance.Container->Resolve<FieldManager>();
    }

    /// Tiles without a type are left to the groups. Their identities are their indexes.
    static Ref<MahjongStage> StageOf(const std::vector<Tile>& tiles, std::vector<ChipGroupProfile> groups = {}) {
        const auto stage = Make<MahjongStage>();
        auto& locations = stage->Level.chipsLocations;
        for (const Tile& tile : tiles) {
            const auto type = tile.Type.empty() ? std::nullopt : std::optional(AssignedType{"", tile.Type});
            locations.push_back({tile.Position, tile.Layer, type, {Format("{0}", locations.size())}});
        }
        stage->Generator.chips = std::move(groups);
        return stage;
    }

    /// Answers the tiles in the stage's order.
    ChipList Deal(const Ref<MahjongStage>& stage, const std::vector<Ref<ChipTypeSO>>& broughtIn = {}) {
        const Ref<FieldInstance> field = Builder::FieldBuilder()
                                             .SetStage(stage)
                                             .UseFactory(_instance.Container->Resolve<Builder::IFieldFactory>())
                                             .SetTypes(_game->Resolve<ChipsTypesCollection>())
                                             .OverrideTypes(broughtIn)
                                             .GenerateField()
                                             .GenerateTypes()
                                             .Return();
        ChipList chips = field->Chips();
        _fields->SetField(field);
        _fields->OverlapUpdate();
        return chips;
    }
    ChipList Deal(const std::vector<Tile>& tiles) { return Deal(StageOf(tiles)); }

    Vec2 OnScreen(Vec2 point) const { return _game->Resolve<IMahjongRoot>()->Camera()->WorldToScreen(Vec3(point, 0)); }

    Ref<Container> _game = Container::CreateRoot();
    Ref<FieldManager> _fields;
    EntryPoint::MahjongInstance _instance;
    Ref<EntryPoint::MahjongFactory> _factory;
};

}
