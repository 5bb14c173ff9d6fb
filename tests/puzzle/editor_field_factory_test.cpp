/*
 * Covers what the level tools do with a stage outside play: build it from a document, find it
 * again, save it, colour its tiles, add single tiles and look for overlaps. EditorFieldFactory
 * makes the tiles as nodes under _root, so that root alone is enough to recover the stage. A
 * FieldInstance is a list over those nodes, and the tests change the nodes and the list separately
 * to see how the two are brought together. The last test repeats its overlap checks on plain
 * records, which need no nodes.
 */
#include "board_fixture.h"
#include "engine/assets/assets.h"
#include "puzzle/api/level_lists.h"
#include "puzzle/builder/editor_field_factory.h"
#include "puzzle/builder/types_generator.h"
#include "puzzle/chip/chip_parts.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/field/editor_overlap.h"

namespace Mahjong {
namespace {

using testing::SizeIs;

/// The level tools' stage: tiles made from the chip template under a root of their own, outside any session.
class EditorStage : public BoardFixture {
protected:
    // Each call makes a new factory, but all of them share _root and the chip template, so one
    // factory can find the tiles another has built.
    Builder::EditorFieldFactory Factory() const {
        return {_root, Template::Load("puzzle/board/chip"), _instance.Container};
    }
    static const LevelData& FirstLevel() {
        // Parsed on first use and kept for the whole run, so the reference handed out stays valid
        // in every test.
        static const Ref<MahjongLevel> level = MahjongLevel::Parse(Assets::ReadText("levels/main/001.json"));
        return level->Stages.at(0)->Level;
    }

    Handle<Node> _root = Build(R"({"name": "Editor"})");
};

TEST_F(EditorStage, AStageIsBuiltFromItsDocumentAndFoundAgainUnderItsRoot) {
    Builder::EditorFieldFactory factory = Factory();
    const LevelData& document = FirstLevel();
    ASSERT_THAT(document.chipsLocations, testing::Not(testing::IsEmpty()));
    // Different in x and y, so that swapped axes would show.
    const Vec2 offset(1, 2);
    const Ref<FieldInstance> field = factory.InstantiateStage(document, offset);
    ASSERT_THAT(field->Chips(), SizeIs(document.chipsLocations.size()));

    // Saving keeps the document's order, so records can be compared by index. The offset becomes
    // part of the saved place: a tile written at (0, 0) is saved at (1, 2).
    const LevelData saved = field->Save();
    for (size_t index = 0; index < document.chipsLocations.size(); ++index) {
        const ChipLocation& written = document.chipsLocations[index];
        const ChipLocation& built = saved.chipsLocations[index];
        EXPECT_EQ(built.Position, written.Position + offset);
        EXPECT_EQ(built.Layer, written.Layer);
        EXPECT_TRUE(built.CardGuid.Same(written.CardGuid));
        // Stops the test before the types are read from an empty optional.
        ASSERT_TRUE(built.AssignedType && written.AssignedType);
        EXPECT_EQ(built.AssignedType->Type, written.AssignedType->Type);
        const Handle<IChip> chip = field->Chips()[index];
        EXPECT_EQ(chip->RootPosition, chip->Position()) << "each tile rests where it stands";
        EXPECT_EQ(chip->Get<Chip::ChipRenderer>()->Layer(), written.Layer);
        EXPECT_EQ(chip->Root().Parent(), _root.Get());
    }

    // This list is made anew from the nodes under the root. The tiles are looked up by their
    // identity, so its order does not matter.
    const Ref<FieldInstance> found = factory.GetExistingStage();
    ASSERT_THAT(found->Chips(), SizeIs(field->Chips().size()));
    for (const ChipLocation& written : document.chipsLocations)
        EXPECT_TRUE(found->GetChipByGuid(written.CardGuid)) << written.CardGuid.Value;

    // A tool that clears the stage to build it anew leaves nothing under the root.
    const Handle<IChip> hidden = field->Chips().front();
    hidden->Root().SetActive(false);
    // Hiding the node does not by itself take the tile off the list; this call does, and leaves
    // one tile fewer.
    field->Resync();
    EXPECT_THAT(field->Chips(), SizeIs(document.chipsLocations.size() - 1)) << "only the active tiles are listed";
    // Destroys the tiles that are listed. The hidden one was dropped from the list just before,
    // which is why its handle is still good at the end.
    field->DestroyAll();
    EXPECT_THAT(field->Chips(), testing::IsEmpty());
    EXPECT_THAT(factory.GetExistingStage()->Chips(), testing::IsEmpty());
    EXPECT_TRUE(hidden) << "a hidden tile is no part of the stage and stays";
}

TEST_F(EditorStage, WithACollectionEachTileShowsTheFaceOfItsAssignedType) {
    const auto collection = _game->Resolve<ChipsTypesCollection>();
    const Ref<FieldInstance> field = Factory().InstantiateStage(FirstLevel(), Vec2(3, 0), collection);
    for (const Handle<IChip>& chip : field->Chips()) {
        const Ref<ChipTypeSO> type = collection->GetCardByName(chip->Type);
        ASSERT_TRUE(type) << chip->Type;
        EXPECT_EQ(chip->Get<Chip::ChipRenderer>()->FaceSpriteRenderer().Sprite, type->sprite) << chip->Type;
        // With a collection each tile rests at the offset alone, here (3, 0), wherever it stands.
        // Without one, as in the test above, it rests at its own place.
        EXPECT_EQ(chip->RootPosition, Vec2(3, 0));
    }
}

/// The level tools colour a tile for what they show of it. Each look lands at once, in the frame it is asked, even
/// over a covering fade of the game under way, and no fade takes it back later.
TEST_F(EditorStage, TheToolsLooksColourATileAtOnceAndShowItsTypeWithoutAnAnimatedFace) {
    const auto collection = _game->Resolve<ChipsTypesCollection>();
    const Ref<FieldInstance> field = Factory().InstantiateStage(FirstLevel(), Vec2(0), collection);
    const Handle<IChip> chip = field->Chips().front();
    const Handle<Chip::ChipRenderer> renderer = chip->Get<Chip::ChipRenderer>();
    const Handle<SpriteRenderer> block = chip->Root().Find("Block")->GetComponent<SpriteRenderer>();
    const Handle<SpriteRenderer> face = chip->Root().Find("Face")->GetComponent<SpriteRenderer>();
    // Block and face are switched together, and a look has to bring back both.
    const auto shown = [&] { return block->IsEnabled() && face->IsEnabled(); };

    const Color given = Color::FromHex("#40a0ff");
    // Only the alpha differs from the default look; the colour of a free tile is kept.
    const Color seenThrough = PaletteColor("tile_free") * Color(1, 1, 1, 0.35f);
    // Each look is paired with the exact colour that both parts must have straight after the call.
    const struct {
        const char* Name;
        std::function<void()> Look;
        Color Expected;
    } looks[] = {
        {"covered", [&] { renderer->SetEditorOverlap(); }, Color::FromHex("#7d879c")},
        {"default", [&] { renderer->SetEditorDefault(); }, PaletteColor("tile_free")},
        {"another layer", [&] { renderer->SetEditorNonActiveLayer(); }, PaletteColor("tile_covered")},
        {"the layer edited", [&] { renderer->SetEditorActiveLayer(); }, Color::FromHex("#fff0b3")},
        {"seen through", [&] { renderer->SetEditorTransparency(); }, seenThrough},
        {"a colour given", [&] { renderer->SetColorEditor(given); }, given},
    };
    for (const auto& [name, look, expected] : looks) {
        // Every round starts from a hidden tile, so a look that forgot to show the tile could not
        // pass on what the round before had left.
        renderer->SetEditorInvisible();
        EXPECT_FALSE(block->IsEnabled() || face->IsEnabled()) << name;
        // Flipping the current value, rather than setting a fixed one, makes a real change in
        // every round and so starts a covering fade for the look to override.
        renderer->SetOverlap(!renderer->Overlap());
        look();
        EXPECT_TRUE(shown()) << name;
        for (const Handle<SpriteRenderer>& part : {block, face})
            EXPECT_EQ(part->Color, expected) << name << ": " << part->Color.ToHex() << " for " << expected.ToHex();
        // Time for that fade to show itself: if it were still running, the colour would have
        // drifted from the expected one.
        RunFrames(5);
        EXPECT_EQ(renderer->CurrentColor(), expected) << name << ": no fade goes on under it";
    }
    renderer->ToggleVisibilityEditor(false);
    EXPECT_FALSE(block->IsEnabled() || face->IsEnabled());
    renderer->ToggleVisibilityEditor(true);
    EXPECT_TRUE(shown());

    // A type with a picture shows it; one without leaves the face as it is, and no face is ever animated.
    const Ref<ChipTypeSO> other = collection->GetCardByName(chip->Type == "Type 2" ? "Type 3" : "Type 2");
    ASSERT_TRUE(other && other->sprite);
    renderer->SetEditorType(other);
    EXPECT_EQ(face->Sprite, other->sprite);
    // A type without a picture and no type at all are both accepted, and the face keeps the last
    // picture.
    renderer->SetEditorType(Make<ChipTypeSO>());
    renderer->SetEditorType(nullptr);
    EXPECT_EQ(face->Sprite, other->sprite);
    EXPECT_THAT(chip->Root().Find("FaceRoot")->Children(), testing::IsEmpty());
}

TEST_F(EditorStage, EachFormOfAddingATilePlacesItAndChoosesItsRestAndTemplate) {
    Builder::EditorFieldFactory factory = Factory();
    const Ref<FieldInstance> field = factory.InstantiateStage({}, Vec2(0));
    // The same chip under another node name, so the name tells which template a tile was made
    // from.
    const Template marked = Template::Parse(R"({"name": "Marked", "template": "puzzle/board/chip"})");
    const ChipLocation location{Vec2(2, 3), 1, AssignedType{"type-4", "Type 4"}, {"t"}};
    const Vec2 offset(1, 1);
    // One way of calling AddChip with what it must give. Position is where the tile stands, Rest
    // is its RootPosition, and NodeName shows the template used.
    struct Form {
        const char* Name;
        std::function<Handle<IChip>()> Add;
        Vec2 Position;
        Vec2 Rest;
        std::string_view NodeName;
    };
    // The place is the location plus the offset, (2, 3) + (1, 1) = (3, 4). The rest is the offset
    // plus the fake offset, (1, 1) + (0.5, 0) = (1.5, 1), and the fake offset never moves the tile
    // itself. Without either, the rest is (0, 0).
    const std::vector<Form> forms = {
        {"plain", [&] { return factory.AddChip(*field, location); }, Vec2(2, 3), Vec2(0), "Chip"},
        {"template", [&] { return factory.AddChip(*field, location, marked); }, Vec2(2, 3), Vec2(0), "Marked"},
        {"offset", [&] { return factory.AddChip(*field, location, offset); }, Vec2(3, 4), Vec2(1, 1), "Chip"},
        {"fake offset", [&] { return factory.AddChip(*field, location, offset, Vec2(0.5f, 0)); }, Vec2(3, 4),
         Vec2(1.5f, 1), "Chip"},
        {"full", [&] { return factory.AddChip(*field, location, offset, marked, nullptr, Vec2(2, 3)); }, Vec2(3, 4),
         Vec2(3, 4), "Marked"},
    };
    for (const Form& form : forms) {
        const Handle<IChip> chip = form.Add();
        ASSERT_TRUE(chip) << form.Name;
        EXPECT_EQ(chip->Position(), form.Position) << form.Name;
        EXPECT_EQ(chip->RootPosition, form.Rest) << form.Name;
        EXPECT_EQ(chip->Layer(), 1) << form.Name;
        EXPECT_EQ(chip->Type, "Type 4") << form.Name;
        EXPECT_EQ(chip->Root().Name(), form.NodeName) << form.Name;
        // A new tile joins the end of the field's list, whatever its layer.
        EXPECT_EQ(field->Chips().back(), chip) << form.Name;
    }
    // A template passed to one call does not replace the factory's own.
    EXPECT_EQ(factory.ChipPrefab().Path(), "puzzle/board/chip");
}

TEST_F(EditorStage, ATileToolCopiesEachTilesTypeIntoItsOwnProfile) {
    const Ref<FieldInstance> field =
        Factory().InstantiateStage(FirstLevel(), Vec2(0), _game->Resolve<ChipsTypesCollection>());
    const Handle<IChip> changed = field->Chips().front();
    // Changes the tile alone; its profile still has the type it was built with until CopyProfile
    // runs.
    changed->Type = "Type 2";
    Builder::TypesGenerator::CopyProfile(*field);
    for (const Handle<IChip>& chip : field->Chips())
        EXPECT_EQ(chip->Get<Chip::ProfileContainer>()->Profile.type, chip->Type);
    // The loop would also pass if the copy went the other way and overwrote the tile's type. This
    // check rules that out.
    EXPECT_EQ(changed->Get<Chip::ProfileContainer>()->Profile.type, "Type 2");
}

TEST_F(EditorStage, ATileThatAnotherOfItsLayerOverlapsIsFoundOnTheStageAndInTheRecords) {
    Builder::EditorFieldFactory factory = Factory();
    const Ref<FieldInstance> field = factory.InstantiateStage({}, Vec2(0));
    const auto add = [&](Vec2 place, int layer) {
        return factory.AddChip(*field, {place, layer, AssignedType{"type-4", "Type 4"}, {Format("{0}", layer)}});
    };
    const Handle<IChip> low = add(Vec2(0, 0), 0);
    const Handle<IChip> high = add(Vec2(0.5f, 0), 1);
    const Chip::ChipShape shape = low->ChipShape();
    // Exactly one width away, so the two tiles share an edge. Touching does not count as
    // overlapping.
    const Handle<IChip> beside = add(Vec2(shape.Size.x, 0), 0);
    Field::EditorOverlapTest tiles;
    tiles.SetField(field);
    // Sorts the field's own list from the highest layer down; the tiles were added with the low
    // one first.
    tiles.Prepare();
    EXPECT_EQ(field->Chips().front(), high) << "highest layer first";
    EXPECT_FALSE(tiles.IsOverlap(low, 0)) << "a tile beside it only touches its edge, and one above is another layer";
    EXPECT_TRUE(tiles.IsOverlap(low, 1));
    // Without a layer the test uses the one from the call before, here 1, so the order of these
    // checks matters.
    EXPECT_TRUE(tiles.IsOverlap(low)) << "on the layer asked last";
    high->IgnoreOverlap = true;
    EXPECT_FALSE(tiles.IsOverlap(low, 1)) << "a tile that never covers counts for nothing";

    // The same three places as the tiles above. The model sorts its own list, so records[0]
    // remains the low one and records[1] the high one.
    std::vector<ChipLocation> records = {{Vec2(0, 0), 0}, {Vec2(0.5f, 0), 1}, {Vec2(shape.Size.x, 0), 0}};
    Field::ModelOverlapTest model(records, shape.Size, shape.Offset);
    model.Prepare();
    EXPECT_EQ(model.Field().front().Layer, 1);
    // Without a layer, a record is tested against those that stand before it in the sorted list.
    // With a layer, as further down, it is tested against the records of that layer.
    EXPECT_TRUE(model.Test(records[0])) << "the higher record stands before it";
    EXPECT_FALSE(model.Test(records[1])) << "nothing stands before the first";
    EXPECT_FALSE(model.Test(records[0], 0));
    EXPECT_TRUE(model.Test(records[0], 1));
    // A record must not count as overlapping itself, and saved places may differ by rounding, so a
    // shift of 0.000001 is still taken as the same record.
    EXPECT_FALSE(model.Test({Vec2(-0.000001f, 0), 0}, 0)) << "within rounding, it is the record itself";
    EXPECT_TRUE(model.Test({Vec2(0.75f, 0), 0}, 0));

    // What the level tools check of every stage that ships.
    for (const LevelMeta& meta :
         FromJson<GlobalLevelContainer>(Assets::ReadJson("levels/level_list.json")).levelInfos) {
        const Ref<MahjongLevel> level = MahjongLevel::Parse(Assets::ReadText(meta.Path));
        for (const Ref<MahjongStage>& stage : level->Stages) {
            model.SetField(stage->Level.chipsLocations);
            // Each tile is tested against its own layer, with the size and offset taken from the
            // real chip: tiles of one layer may touch but not overlap.
            for (const ChipLocation& location : model.Field())
                EXPECT_FALSE(model.Test(location, location.Layer)) << meta.Name << " " << location.CardGuid.Value;
        }
    }
}

}
}
