/*
 * Plays the board as a player would, on a real scene: stages are dealt through Deal, tiles are
 * tapped at their places on the screen, and the outcome is read from the tiles and from the task
 * that PickChip returns. Deal swaps in a new field, runs the covering pass and answers the tiles
 * in the stage's order, so a test can address a tile by its index. Effects and flights advance
 * with frames, so where a Wait or RunFrames stands among the checks is part of what is tested.
 */
#include "board_fixture.h"

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "puzzle/builder/types_generator.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/chip/feedback_effects.h"
#include "puzzle/entry_point/mahjong_provider.h"
#include "puzzle/field/opening_effect.h"
#include "puzzle/utils/chip_scopes.h"
#include "runtime/random.h"

namespace Mahjong {
namespace {

using testing::ElementsAre;

class Board : public BoardFixture {
protected:
    static std::map<std::string, int> CountTypes(const ChipList& chips) {
        std::map<std::string, int> counts;
        for (const Handle<IChip>& chip : chips)
            ++counts[chip->Type];
        return counts;
    }
    // Types in tile order, so that two deals can be compared place by place; CountTypes loses the
    // places and shows only that the totals agree.
    static std::vector<std::string> TypesOf(const ChipList& chips) {
        std::vector<std::string> types;
        for (const Handle<IChip>& chip : chips)
            types.push_back(chip->Type);
        return types;
    }
    // Three tiles of a fixed type share one place, then 24 open ones fill a grid six wide. Index
    // 13, for example, lands at column 1, row 2, layer 1: indexes 0 to 11 are on layer 0 and the
    // rest on layer 1.
    static Ref<MahjongStage> TwoLayers() {
        std::vector<Tile> tiles(3, {{0, 5}, 0, "Type 9"});
        for (int index = 0; index < 24; ++index)
            tiles.push_back({{index % 6, index / 6}, index / 12, ""});
        // The groups are triplets: 2 + 4 + 2 = 8 groups make 24 tiles, exactly the open ones.
        // "Type 5" is confined to layer 1, which the tests check after a deal and a shuffle.
        return StageOf(tiles, {{"Type 1", 2, {0, 2}, 2}, {"Type 41", 4, {0, 2}, 3}, {"Type 5", 2, {1, 1}, 1}});
    }
    static float Brightness(const Handle<IChip>& chip) { return chip->Get<ChipRenderer>()->CurrentColor().R; }
};

TEST_F(Board, TheCoveringPassAgreesWithComparingEveryPair) {
    // A fixed seed gives the same layout on every run, so a failure can be repeated.
    Random random(7);
    std::vector<Tile> tiles;
    for (int index = 0; index < 190; ++index)
        tiles.push_back({{random.Range(-40, 40) * 0.72f, random.Range(-8, 8) * 0.69f}, random.Range(0, 4)});
    const ChipList chips = Deal(tiles);
    // Deal has already run the covering pass, so taking tiles away makes some of its answers
    // stale. The second pass has to uncover what only these twenty covered.
    for (int index = 0; index < 20; ++index)
        chips[index]->RemoveFromField();
    _fields->OverlapUpdate();

    for (const Handle<IChip>& chip : GetFieldChips(*_fields->Field())) {
        // The slow reference answer: a tile is covered if a tile still on the field, of a strictly
        // higher layer, overlaps its shape. The removed tiles are still in chips, hence the
        // OnField test.
        const bool covered = std::ranges::any_of(chips, [&](const Handle<IChip>& other) {
            return other->OnField() && other->Layer() > chip->Layer() && other->Shape().Overlaps(chip->Shape());
        });
        EXPECT_EQ(chip->Overlap(), covered) << chip->Guid.Value;
    }
    // The field lists its tiles from the highest layer down.
    EXPECT_EQ(_fields->Field()->Chips().front()->Layer(), 3);
}

TEST_F(Board, ACoveredTileIgnoresTapsUntilItsCoverGoes) {
    const ChipList chips = Deal({{{0, 0}, 0}, {{0.75f, 0}, 2}});
    const auto pick = _fields->PickChip({});
    Wait(1);
    EXPECT_LT(Brightness(chips[0]), 0.7f);
    // The point lies on the lower tile, left of its centre and away from the cover. Were it on the
    // cover, the pick would end with chips[1].
    TapAt(OnScreen({-0.4f, 0}));
    EXPECT_FALSE(pick.IsDone());

    _fields->DestroyChip(chips[1]);
    // The covering is worked out anew by this pass, and the wait after it lets the tile brighten
    // before its colour is read.
    _fields->OverlapUpdate();
    Wait(1);
    EXPECT_NEAR(Brightness(chips[0]), 1, 0.001);
    TapAt(OnScreen({-0.4f, 0}));
    ASSERT_TRUE(pick.IsDone());
    EXPECT_EQ(pick.Result(), chips[0]);
}

TEST_F(Board, OnlyAnOpeningKeepsATapForTheFirstTurnAndOnlyWhileItsTileIsFree) {
    const ChipList chips = Deal({{{0, 0}}, {{3, 0}}, {{-3, 0}}});
    const auto tap = [&](Vec2 place) {
        TapAt(OnScreen(place));
        RunFrames();
    };
    tap({0, 0});
    EXPECT_FALSE(_fields->PickChip({}).IsDone()) << "a tap between turns is refused";
    // The refused pick is still waiting. Left open, it would take one of the taps below as its
    // own.
    _fields->Input().CancelPick();

    _fields->Input().KeepOpeningTap();
    // Moved 0.6 from its resting place, this tile counts as still in flight, so the tap on it is
    // not kept. The tap on chips[1], which is at rest, is the one that stays.
    chips[2]->SetPosition(chips[2]->RootPosition + Vec2(0.6f, 0));
    tap(Vec2(chips[2]->Position()));
    tap({3, 0});
    const auto first = _fields->PickChip({});
    ASSERT_TRUE(first.IsDone()) << "a tap on a tile in its place is the first turn's";
    EXPECT_EQ(first.Result(), chips[1]);
    // The first turn has used up the opening's allowance, so this tap falls between turns and is
    // lost like the very first one.
    tap({0, 0});
    EXPECT_FALSE(_fields->PickChip({}).IsDone()) << "the next turn takes no tap from before it";
    _fields->Input().CancelPick();

    _fields->Input().KeepOpeningTap();
    tap({0, 0});
    // The block comes after the tap was accepted, so the tile's state must be checked again when
    // the turn asks for it.
    chips[0]->IsBlocked = true;
    EXPECT_FALSE(_fields->PickChip({}).IsDone()) << "a tile held since its tap is not taken";
}

// A tap kept for the first turn is not played once the player has gone on to something else before that turn: the
// settings, the back button, a popup that the opening's end brought.
TEST_F(Board, APressOrAKeyAfterAnOpeningsTapDropsIt) {
    const ChipList chips = Deal({{{0, 0}}, {{3, 0}}});
    const std::vector<std::pair<std::string, std::function<void()>>> afters{
        {"a tap beside the tiles", [&] { TapAt(OnScreen({0, 4})); }},
        {"the back button", [] { Input::Push({.Type = WindowEvent::Kind::KeyDown, .Text = "Escape"}); }},
        {"a press on another tile, dragged off it",
         [&] {
             // This press ends away from the tile, so it makes no tap of its own, yet it must
             // still drop the one kept before.
             Press(OnScreen({3, 0}));
             MoveTo(OnScreen({3, 4}));
             Release();
         }},
    };
    for (const auto& [after, act] : afters) {
        SCOPED_TRACE(after);
        _fields->Input().KeepOpeningTap();
        TapAt(OnScreen({0, 0}));
        act();
        RunFrames();
        EXPECT_FALSE(_fields->PickChip({}).IsDone());
        // Each round's pick stays open after its check, and would otherwise catch the next round's
        // tap.
        _fields->Input().CancelPick();
    }
    _fields->Input().KeepOpeningTap();
    TapAt(OnScreen({0, 0}));
    TapAt(OnScreen({3, 0}));
    const auto pick = _fields->PickChip({});
    ASSERT_TRUE(pick.IsDone()) << "a tap on another tile is kept in the first one's place";
    EXPECT_EQ(pick.Result(), chips[1]);
}

TEST_F(Board, APressSwellsATileAndDraggingOffTakesNothing) {
    const Handle<IChip> chip = Deal({{{0, 0}, 7}})[0];
    // One pick can wait at a time: asking again cancels the earlier task, and only the later one
    // can be answered.
    const auto superseded = _fields->PickChip({});
    const auto pick = _fields->PickChip({});
    EXPECT_EQ(superseded.Status(), TaskStatus::Cancelled);

    Press(OnScreen({0, 0}));
    Wait(0.2);
    EXPECT_GT(chip->Root().LocalScale().x, 1.1f);
    // A held tile is drawn on layer 127, above its own layer 7, and must get the 7 back after the
    // release.
    EXPECT_EQ(chip->Get<ChipRenderer>()->Layer(), 127);
    // Coming back to the tile does not revive the press: once the pointer has left, the release
    // over the tile takes nothing.
    MoveTo(OnScreen({3, 0}));
    MoveTo(OnScreen({0, 0}));
    Release();
    Wait(0.2);
    EXPECT_FALSE(pick.IsDone());
    EXPECT_EQ(chip->Root().LocalScale().x, 1);
    EXPECT_EQ(chip->Get<ChipRenderer>()->Layer(), 7);
}

TEST_F(Board, ASecondFingerTakesATileOnlyWithMultiTouch) {
    const ChipList chips = Deal({{{0, 0}}, {{3, 0}}});
    const auto pick = _fields->PickChip({});
    const auto tapWithSecondFinger = [&] {
        // Pushed events count y from the opposite edge to OnScreen, so y is mirrored: on a screen
        // 1000 high, 300 becomes 700.
        const Vec2 point(OnScreen({3, 0}).x, Screen::Height() - OnScreen({3, 0}).y);
        for (const auto kind : {WindowEvent::Kind::PointerDown, WindowEvent::Kind::PointerUp})
            Input::Push({.Type = kind, .Position = point, .ExtraFinger = 2});
        RunFrames();
    };
    // The first finger stays down on chips[0] throughout, so both taps at chips[1] come from a
    // second finger.
    Press(OnScreen({0, 0}));
    tapWithSecondFinger();
    EXPECT_FALSE(pick.IsDone());
    Input::SetMultiTouchEnabled(true);
    tapWithSecondFinger();
    ASSERT_TRUE(pick.IsDone());
    EXPECT_EQ(pick.Result(), chips[1]);
}

TEST_F(Board, ABlockedTileReportsItsTapAndReturnsToItsPose) {
    const Handle<IChip> chip = Deal({{{0, 0}}})[0];
    chip->IsBlocked = true;
    _fields->Input().OnBlockedClick.Subscribe(_fields.Get(), [](const Handle<IChip>& tapped) {
        tapped->Get<WrongEffect>()->PlayWrong();
        tapped->Get<MechanicsEffect>()->PlayNormalScale();
        tapped->Get<MechanicsEffect>()->PlayLittleJump();
    });
    const auto pick = _fields->PickChip({});
    Press(OnScreen({0, 0}));
    Wait(0.2);
    Release();
    RunFrames(3);
    // Shows that the wrong-tap effect is really under way; without this, the zero angle below
    // would prove nothing.
    EXPECT_NE(chip->Root().LocalAngle(), 0);
    Wait(1);
    EXPECT_FALSE(pick.IsDone());
    EXPECT_EQ(chip->Root().LocalAngle(), 0);
    EXPECT_EQ(chip->Root().LocalScale(), Vec3(1));
    EXPECT_EQ(chip->Position(), Vec2(0));
}

TEST_F(Board, ARedirectedFlightKeepsItsTimingAndItsCallback) {
    const Handle<IChip> chip = Deal({{{0, 4}}})[0];
    std::vector<std::pair<int, bool>> ends;
    // Notes the index given to Move and whether that flight was completed, in the order the
    // flights end.
    const auto note = ITransition::TransitionCallback::Unowned(
        [&](const Handle<IChip>&, bool, int index, bool complete) { ends.emplace_back(index, complete); });
    chip->Transition().Move(true, {9, 9}, 1, note);
    // A second Move ends the first one at once as incomplete, which gives the pair (1, false).
    chip->Transition().Move(true, {0, -7}, 2, note);
    RunFrames(12);
    const Vec2 before = chip->Position();
    // Redirect changes the target but neither restarts the clock nor replaces the callback. The
    // tile still moves after 12 + 1 + 8 = 21 frames and has arrived after 22, and the callback
    // reports 2, the index of the Move.
    chip->Transition().Redirect({1.5f, -7}, 3);
    RunFrames();
    EXPECT_LT(glm::distance(chip->Position(), before), 0.6f);
    RunFrames(8);
    EXPECT_TRUE(chip->Transition().IsMove());
    RunFrames();
    EXPECT_EQ(chip->Position(), Vec2(1.5f, -7));
    EXPECT_THAT(ends, ElementsAre(std::pair(1, false), std::pair(2, true)));
}

TEST_F(Board, TheNextSessionGetsCleanTilesAndACleanScene) {
    const Handle<IChip> old = Deal({{{1, 1}, 0, "Type 42"}, {{1, 1}, 1}})[0];
    // The strong reference keeps the object itself, so it can be recognised when the pool hands it
    // out again, although the old handle reads as null by then.
    const Ref<IChip> object = old.Lock();
    const Handle<Node> blocker = Node::Create("Blocker", old->Root());
    const Handle<Node> debris = Node::Create("Debris", _game->Resolve<IMahjongRoot>()->Root());
    old->IsBlocked = true;
    old->Get<MechanicsEffect>()->PlayHeavyScale();
    old->OnDestroyed.Subscribe(_game.Get(), [] { FAIL() << "A listener outlived its stage."; });
    // Still open when the next session begins, so the new tiles must be interactable in spite of
    // it.
    DisableInteractionScope scope(_fields);
    RunFrames(10);

    BeginSession();
    EXPECT_TRUE(IsNull(old));
    // More than the pool holds, so that the old tile must be among them.
    const ChipList chips = Deal(std::vector<Tile>(420));
    ASSERT_TRUE(Contains(chips, Handle<IChip>(object)));
    RunFrames(2);
    EXPECT_FALSE(blocker || debris);
    EXPECT_TRUE(object->Interactable() && !object->IsBlocked && !object->Overlap());
    EXPECT_EQ(object->Root().LocalScale(), Vec3(1));
    EXPECT_TRUE(object->Root().Find("FaceRoot")->Children().empty());
    // Raises OnDestroyed, so the listener subscribed above would fail the test here if it had
    // outlived its session.
    object->DestroyCard();
}

TEST_F(Board, DealsKeepCountsRangesAndAssignedTypes) {
    const Ref<MahjongStage> stage = TwoLayers();
    const ChipList first = Deal(stage);
    const ChipList chips = Deal(stage);
    const std::map<std::string, int> expected{{"Type 1", 6}, {"Type 41", 12}, {"Type 5", 6}, {"Type 9", 3}};
    EXPECT_EQ(CountTypes(chips), expected);
    EXPECT_NE(TypesOf(chips), TypesOf(first));
    EXPECT_EQ(chips[2]->Type, "Type 9");

    // One tile waits in the slot row, and one has come back from there with the row's layer.
    chips[0]->RemoveFromField();
    chips[1]->PlaceOnLayer(MahjongConst::Layers::COLLECTOR);
    const auto before = TypesOf(chips);
    Builder::TypesGenerator().MixingMap(*_fields->Field());
    RunFrames();
    EXPECT_EQ(CountTypes(chips), expected);
    EXPECT_NE(TypesOf(chips), before);
    EXPECT_EQ(chips[0]->Type, "Type 9");
    for (const Handle<IChip>& chip : chips) {
        EXPECT_TRUE(chip->Type != "Type 5" || chip->Layer() == 1);
        // Only "Type 41" has a node under its face. A tile that lost the type in the shuffle must
        // have lost the node too.
        EXPECT_EQ(chip->Root().Find("FaceRoot")->Children().size(), chip->Type == "Type 41" ? 1u : 0u);
    }
}

TEST_F(Board, ABroughtInLookReplacesTheTurtleButNeverASpecialTile) {
    const auto firefly = Assets::Load<ChipTypeSO>("puzzle/board/firefly");
    // The look changes ProxyType for this deal while Type stays "Type 1", so matching goes on as
    // before. The shared collection still holds the turtle afterwards.
    for (const Handle<IChip>& chip : Deal(TwoLayers(), {firefly}))
        EXPECT_EQ(chip->ProxyType == "FireFly", chip->Type == "Type 1");
    EXPECT_EQ(_game->Resolve<ChipsTypesCollection>()->GetCardByName("Type 1")->name, "Turtle");

    const auto coins = StageOf(std::vector<Tile>(3, {{}, 0, ""}), {{"Type 24", 1, {0, 1}, 1}});
    EXPECT_EQ(Deal(coins, {firefly})[0]->ProxyType, "CointOne");
}

TEST_F(Board, OneFaceOfATripletPlaysItsFarewell) {
    const auto firefly = Assets::Load<ChipTypeSO>("puzzle/board/firefly");
    const Handle<Node> root = _game->Resolve<IMahjongRoot>()->ChipsRoot();
    for (const char* type : {"Type 41", "Type 1"}) {
        int number = 0;
        const auto stage = StageOf(std::vector<Tile>(3, {{}, 0, ""}), {{type, 1, {0, 1}, 1}});
        // Numbers the tiles of the triplet 1, 2 and 3 as they go. All three leave, but a single
        // farewell node remains for a while under the tiles' root.
        for (const Handle<IChip>& chip : Deal(stage, {firefly}))
            _fields->DestroyChip(chip, {++number});
        Wait(0.2);
        EXPECT_EQ(root->Children().size(), 1u) << type;
        Wait(2);
        EXPECT_TRUE(root->Children().empty()) << type;
        EXPECT_TRUE(_game->Resolve<IMahjongRoot>()->Root()->Children().empty());
    }
}

/// The provider makes its scene in the frame after it is initialized and prepares it in the next, so that neither
/// lands on the frame that initializes the game; a level asked for before, between or after takes that one scene.
TEST_F(Board, TheProviderMakesItsSceneAheadAndOnlyOnceWhicheverFrameTheFirstLevelComesIn) {
    for (const int frames : {0, 1, 2, 3}) {
        SCOPED_TRACE(frames);
        const size_t before = Scenes::Roots().size();
        const Ref<EntryPoint::MahjongProvider> provider = _game->New<EntryPoint::MahjongProvider>(Handle<Node>());
        provider->Initialize();
        EXPECT_EQ(Scenes::Roots().size(), before);
        RunFrames(frames);
        EXPECT_NE(provider->Get(), nullptr);
        // Gives a scene still planned for a later frame the time to appear; a second one would
        // make the count before + 2.
        RunFrames(3);
        EXPECT_EQ(Scenes::Roots().size(), before + 1);
        provider->Dispose();
        RunFrames(1);
        EXPECT_EQ(Scenes::Roots().size(), before);
    }
}

TEST_F(Board, LayersFlyInFromOppositeSidesOneAfterAnother) {
    const ChipList chips = Deal({{{0, 0}, 0}, {{0, 0}, 3}});
    const auto opening = _instance.Container->Resolve<IOpeningEffect>();
    std::vector<EffectTypes> phases;
    opening->OnStage.Subscribe(opening.Get(), [&](EffectTypes phase) { phases.push_back(phase); });
    const Task<> played = opening->Play(_fields->Field(), {});

    const auto xs = [&] { return std::pair(chips[0]->Position().x, chips[1]->Position().x); };
    Wait(0.57);
    // Layer 0 waits off to the right and layer 3 to the left. By 0.97 seconds the lower one is
    // well on its way while the upper has not moved, and the whole opening ends between 1.45 and
    // 1.55.
    EXPECT_EQ(xs(), std::pair(16.f, -16.f));
    Wait(0.4);
    EXPECT_LT(xs().first, 8);
    EXPECT_EQ(xs().second, -16);
    Wait(0.48);
    EXPECT_FALSE(played.IsDone());
    Wait(0.1);
    EXPECT_TRUE(played.IsDone());
    EXPECT_EQ(xs(), std::pair(0.f, 0.f));
    EXPECT_THAT(phases, ElementsAre(EffectTypes::OpeningStart, EffectTypes::OpeningPreEnd, EffectTypes::OpeningEnd));
}

}
}
