/*
 * Checks the blockers by playing tiny drawn levels and looking at the row, hit points, views and
 * sounds after each step. A test names the blocked tiles in _options, lists the active mechanics
 * in Begin, and then taps tiles by name. The seconds given to Tap are part of the check: short
 * waits look into the middle of an effect, long ones at its end. Where taps cannot produce a case,
 * the test calls the session's services itself, as for a simultaneous take, a destroyed tile or a
 * running action. The last two tests compare the tile graph with the field.
 */
#include "blocker_scenario.h"
#include "engine/audio/audio.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/boosters/booster.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/mechanics/blockers/graph_state.h"
#include "puzzle/mechanics/hook_controller.h"
#include "puzzle/mechanics/lock/lock_blockers.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {
namespace {

using enum MechanicsTypes;

class Blockers : public BlockerScenario {
protected:
    static Handle<Node> Part(const std::string& tile, std::string_view path) { return Tile(tile)->Root().Find(path); }
    static bool HasViewOn(const std::string& tile) {
        return static_cast<bool>(Tile(tile)->Root().GetComponentInChildren<IBlockerView>());
    }
    static int RootChildren() { return Count(InSession<IMahjongRoot>()->Root()->Children()); }
};

TEST_F(Blockers, IceStoneAndJellyWearDownWithEveryTake) {
    _options.IceOptions.ChipsGuids = Guids("a1");
    _options.StoneOptions.ChipsGuids = Guids("a2");
    _options.JellyOptions.ChipsGuids = Guids("a3");
    Begin({Ice, Stone, Jelly}, {"a1 a2 a3 / b1 c1 d1 / b2 b3 c2 c3 d2 d3"});

    // Taps on blocked tiles neither take them nor wear them down: the first hit below still leaves
    // 2 of the ice's 3 points, 1 of the stone's 2 and none of the jelly's 1.
    for (const char* name : {"a1", "a2", "a3"})
        Tap(name);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Audio::TimesPlayed("ice_tap"), 1);

    Tap("b1", 1);
    EXPECT_EQ(std::tuple(HpOf("a1"), HpOf("a2"), HpOf("a3")), std::tuple(2, 1, 0));
    EXPECT_FALSE(Part("a1", "Cap"));
    EXPECT_TRUE(Part("a2", "BigCracks")->IsActive());
    EXPECT_FALSE(IsBlocked("a3") || HasViewOn("a3"));

    Tap("c1");
    EXPECT_TRUE(IsBlocked("a1"));
    EXPECT_FALSE(IsBlocked("a2") || HasViewOn("a2"));

    Tap("d1");
    Tap("a1");
    // The take of d1 was the ice's third hit, so a1 could join b1, c1 and d1 in the row.
    EXPECT_EQ(RowCount(), 4);
}

TEST_F(Blockers, TheTakeThatUncoversABlockerBrightensItAndDoesNotHitIt) {
    _options.IceOptions.ChipsGuids = Guids("a1");
    // The second layer puts b1 right over a1. While covered, the ice loses nothing to the take of
    // c1; that of b1 uncovers it without a hit, and only c2 brings it from 3 to 2.
    Begin({Ice}, {"a1 a2 a3 c1 c2 c3 / b2 b3", "b1"});
    const Handle<SpriteRenderer> glaze = Part("a1", "Glaze")->GetComponent<SpriteRenderer>();
    Tap("c1");
    EXPECT_NEAR(glaze->Color.R, 0.6, 0.02);

    Tap("b1", 0.3);
    EXPECT_NEAR(glaze->Color.R, 1, 0.02);
    EXPECT_EQ(HpOf("a1"), 3);

    Tap("c2");
    EXPECT_EQ(HpOf("a1"), 2);
}

TEST_F(Blockers, TwoTakesInOneFrameMeltAJellyOnce) {
    _options.JellyOptions.ChipsGuids = Guids("a1");
    Begin({Jelly}, {"a1 a2 a3 / b1 b2 b3 / c1 c2 c3"});
    // Held by reference because HpOf answers 0 for a blocker that is gone and would hide a drop to
    // -1.
    const Ref<DamageBlocker> jelly = BlockerOn<DamageBlocker>("a1");

    InSession<IChipCollector>()->AddForce({Tile("b1"), Tile("c1")});
    _driver->Wait(1);
    EXPECT_EQ(jelly->Hp(), 0);
}

TEST_F(Blockers, AQuestionBoxNeverBlocksAndFliesApartWhenTaken) {
    _options.QuestionBoxOptions.ChipsGuids = Guids("a1");
    Begin({QuestionBox}, {"a1 a2 a3 / b1 b2 b3"});
    // Fetched while the box is whole: at 0.2 seconds the view is off the tile but the lid still
    // exists, and a second later it is destroyed.
    const Handle<Node> lid = Part("a1", "Top");

    Tap("a1", 0.2);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_FALSE(HasViewOn("a1"));
    EXPECT_TRUE(lid);
    _driver->Wait(1);
    EXPECT_FALSE(lid);
}

TEST_F(Blockers, ChainsAndGrassLoseAPieceForEachNeighbourOnly) {
    _options.ChainOptions.Chains = {{{"a1"}, {2, 0}}, {{"d1"}, {0, 1, 2}}};
    _options.GrassOptions.ChipsGuids = Guids("a2 d2");
    // Gaps and empty rows decide who is a neighbour: a1 has b1 and b2, a2 has b2 and b3, while d1
    // has only a3 for its three pieces and d2 only d3. The tile c1 stands alone, so its take hits
    // nothing, and that of b2 hits both a1 and a2.
    Begin({Chain, Grass}, {"b1 a1 b2 a2 b3 / . / d1 a3 . d3 d2 . c1 / . / c2 c3"});
    EXPECT_FALSE(IsBlocked("d1") || IsBlocked("d2")) << "They have too few neighbours ever to be freed.";

    Tap("a2", 0.08);
    EXPECT_GT(Part("a2", "Tall")->Children().front()->LocalScale().y, 1.03);
    Tap("c1");
    EXPECT_EQ(std::tuple(RowCount(), HpOf("a1"), HpOf("a2")), std::tuple(1, 2, 2));

    Tap("b2");
    EXPECT_EQ(std::tuple(HpOf("a1"), HpOf("a2")), std::tuple(1, 1));
    EXPECT_TRUE(Part("a1", "Left") && !Part("a1", "Right"));
    EXPECT_THAT(Part("a2", "Tall")->Children(), testing::IsEmpty());

    Tap("b1");
    Tap("b3");
    EXPECT_FALSE(IsBlocked("a1") || HasViewOn("a1") || Tile("a1")->HoverDisabled);
    EXPECT_FALSE(IsBlocked("a2") || HasViewOn("a2"));
}

TEST_F(Blockers, TheViewsMadeAheadServeTheFirstBlockersAndNoneIsLeftUnseen) {
    // Ice is listed but placed nowhere: its view, made ahead, must go.
    _options.ChainOptions.Chains = {{{"a1"}, {2, 0}}};
    _options.GrassOptions.ChipsGuids = Guids("a2");
    Begin({Chain, Grass, Ice}, {"b1 a1 b2 a2 b3 / . / c1 a3 c2 c3"});
    EXPECT_TRUE(BlockerOn("a1") && BlockerOn("a2") && IsBlocked("a1"));
    for (const Handle<IBlockerView>& view :
         InSession<IMahjongRoot>()->Root()->GetComponentsInChildren<IBlockerView>(Search::All)) {
        EXPECT_TRUE(view.As<Component>()->GetNode().IsActive()) << ToString(view->Type);
        EXPECT_NE(view->Type, Ice);
    }
}

TEST_F(Blockers, EveryListedTileTakesAViewMadeAheadOverSeveralFramesAndTheUnusedGo) {
    // More ice than one frame makes ahead; grass on d2, with too few neighbours, takes no view.
    _options.IceOptions.ChipsGuids = Guids("a3 b1 b2 b3 c1 c2 c3");
    _options.GrassOptions.ChipsGuids = Guids("a2 d2");
    Begin({Ice, Grass}, {"b1 a1 b2 a2 b3 / . / d1 a3 . d3 d2 . c1 / . / c2 c3"});
    for (const std::string guid : {"a3", "b1", "b2", "b3", "c1", "c2", "c3", "a2"})
        EXPECT_TRUE(BlockerOn(guid) && HasViewOn(guid)) << guid;
    EXPECT_FALSE(BlockerOn("d2") || HasViewOn("d2"));
    // Each view taken went onto its tile; none made ahead is left under the root.
    EXPECT_THAT(InSession<IMahjongRoot>()->Root()->GetComponentsInChildren<IBlockerView>(Search::All),
                testing::IsEmpty());
}

TEST_F(Blockers, ACoveredChainHeedsOtherLayersOnlyOnceMatchedNeighboursLeaveItShort) {
    _options.ChainOptions.Chains = {{{"a1"}, {0}}};
    // The chained a1 has no neighbour on its own layer and stays covered by f1 throughout; b1, d1
    // and e1 stand beside its cell one layer up.
    Begin({Chain}, {". . . c1 c2 c3 / . a1 . . a2 a3 / . . . . b2 b3 / . . . . d2 d3",
                    ". b1 / d1 . e1 / . . . . . . e2 / . . . . . . e3", ". / . f1 / . / f2 f3"});
    Tap("b1");
    EXPECT_EQ(HpOf("a1"), 1);
    Tap("b2");
    Tap("b3", 1.5);
    // The steps below need b1 to have left by its match. Even then the take of d1 costs the chain
    // nothing, and that of e1 breaks it.
    ASSERT_FALSE(Tile("b1"));

    Tap("d1");
    EXPECT_EQ(HpOf("a1"), 1);
    Tap("e1");
    EXPECT_EQ(HpOf("a1"), 0);
}

TEST_F(Blockers, AKeyWaitsUntilItsLockIsUncoveredAndThenFliesToIt) {
    _options.KeyLockOptions.Groups = {{.Key = {"a1"}, .Lock = {"a2"}}};
    // The lock a2 lies under b1, so the first tap on the key's tile a1 only makes it wobble.
    Begin({Lock, Key}, {"a1 . . a2 / a3 b2 b3 / c1 c2 c3", ". . . b1"});
    const Handle<SkeletonAnimation> key = Part("a1", "Body")->GetComponent<SkeletonAnimation>();
    const Vec2 keyhole = Part("a2", "Keyhole")->Position();
    Tap("a1", 0.05);
    EXPECT_GT(std::abs(Tile("a1")->Root().LocalAngle()), 1);
    _driver->Wait(1);
    EXPECT_TRUE(IsBlocked("a1") && IsBlocked("a2"));

    Tap("b1");
    // At 0.45 seconds the key's tip is at the keyhole: its own tile is already free, the lock's
    // not yet.
    Tap("a1", 0.45);
    EXPECT_EQ(key->SortingOrder, 103);
    EXPECT_LT(glm::distance(Vec2(key->BonePosition("tip")), keyhole), 0.05);
    EXPECT_TRUE(!IsBlocked("a1") && IsBlocked("a2"));

    _driver->Wait(0.6);
    EXPECT_FALSE(key);
    Tap("a1");
    Tap("a2");
    EXPECT_EQ(RowCount(), 3);
}

TEST_F(Blockers, AnArtifactTakesTwoKeysIntoItsSocketsAndFades) {
    _options.ArtifactOptions.Groups = {{.Lock = {"a1"}, .Keys = Guids("a2 a3")}};
    Begin({Artifact, ArtifactKey}, {"a1 a2 a3 / b1 b2 b3"});
    Tap("a2");
    EXPECT_TRUE(Part("a1", "LeftSocket/Gem") && IsBlocked("a1"));

    Tap("a3", 0.35);
    EXPECT_TRUE(Part("a1", "RightSocket/Gem"));
    EXPECT_FALSE(IsBlocked("a1"));
    _driver->Wait(0.4);
    EXPECT_FALSE(HasViewOn("a1") || HasViewOn("a2") || HasViewOn("a3"));
}

TEST_F(Blockers, ADestroyedKeyStillOpensItsLockAndADestroyedLockDropsItsKeys) {
    _options.KeyLockOptions.Groups = {{.Key = {"a1"}, .Lock = {"a2"}}};
    _options.ArtifactOptions.Groups = {{.Lock = {"b1"}, .Keys = Guids("b2 b3")}};
    Begin({Lock, Key, Artifact, ArtifactKey}, {"a1 a2 a3 / b1 b2 b3 / c1 c2 c3"});
    // Only 0.1 seconds pass, so b1 is destroyed soon after b2's key was tapped, while b3's was
    // never used; both tiles must come free.
    Tap("b2", 0.1);
    Destroy("a1");
    Destroy("b1");
    _driver->Wait(1.5);

    EXPECT_FALSE(InSession<BlockersLocator>()->HasAny());
    for (const char* name : {"a2", "b2", "b3"})
        EXPECT_FALSE(IsBlocked(name) || HasViewOn(name)) << name;
}

TEST_F(Blockers, RocketsClearTheirTargetsWhateverIsLeftAndLeaveNoDebris) {
    _options.IceOptions.ChipsGuids = Guids("a1");
    _options.StoneOptions.ChipsGuids = Guids("a2");
    _options.JellyOptions.ChipsGuids = Guids("a3");
    _options.QuestionBoxOptions.ChipsGuids = Guids("b1");
    Begin({Ice, Stone, Jelly, QuestionBox}, {"a1 a2 a3 / b1 b2 b3"});
    const int before = RootChildren();
    std::vector<ChipInfo> targets;
    for (const char* name : {"a1", "a2", "a3", "b1"})
        targets.emplace_back(Tile(name));

    // Tells the hub directly, with no rocket fired. The ice goes although it had all 3 points, so
    // a target is cleared at once and not worn down; the jelly is still there at 0.2 seconds.
    InSession<MahjongHookController>()->OnActionStarted(ActionTypes::Fireworks, {targets});
    _driver->Wait(0.2);
    EXPECT_FALSE(BlockerOn("a1") || BlockerOn("a2") || BlockerOn("b1"));
    EXPECT_TRUE(BlockerOn("a3"));
    _driver->Wait(2);
    EXPECT_FALSE(BlockerOn("a3"));
    EXPECT_EQ(RootChildren(), before);
}

TEST_F(Blockers, TheBombTakesBlockedTilesWithTheirBlockersAndSendsTheirKeysAway) {
    _options.IceOptions.ChipsGuids = Guids("a2");
    _options.KeyLockOptions.Groups = {{.Key = {"b1"}, .Lock = {"a3"}}};
    _options.GrassOptions.ChipsGuids = Guids("b2");
    Begin({Ice, Lock, Key, Grass}, {"a1 . a2 b2 a3 / . / b1 b3 c1 c2 c3 / d1 d2 d3 e1 e2 e3"});
    // With a1 in the row, the a's left on the field are the iced a2 and the locked a3. When they
    // go, the grass on b2 loses both its neighbours and the key on b1 its lock, so no blocker
    // remains at all.
    Tap("a1");
    ASSERT_TRUE(InSession<IBoosterManager>()->TryActivate(BoosterType::Bomb));
    _driver->Wait(4);

    EXPECT_FALSE(Tile("a2") || Tile("a3"));
    EXPECT_FALSE(InSession<BlockersLocator>()->HasAny());
}

TEST_F(Blockers, AHitThatIsPendingWhenTheStageEndsIsDroppedWithItsBlocker) {
    _options.IceOptions.ChipsGuids = Guids("a1");
    Begin({Ice}, {"a1 a2 a3 / b1 b2 b3"});
    const Ref<DamageBlocker> ice = BlockerOn<DamageBlocker>("a1");
    // No frame runs between this take and the end of the stage, so the hit that b1 would deal has
    // not landed yet.
    InSession<IChipCollector>()->AddChip(Tile("b1"));
    InSession<MahjongHookController>()->DisposeStage();
    _driver->Wait(1);

    EXPECT_EQ(ice->Hp(), 3);
    EXPECT_EQ(Audio::TimesPlayed("ice_destroy"), 0);
    EXPECT_FALSE(IsBlocked("a1") || HasViewOn("a1"));
}

TEST_F(Blockers, WhenEveryOpenTileIsChainedTheHighestIsFreed) {
    _options.ChainOptions.Chains = {{{"a1"}, {2}}, {{"a2"}, {0}}};
    // Since a2 lies over a3, the take of b1 leaves a1 and a2 as the open tiles, both chained. The
    // one on the higher layer, a2, comes free between 0.15 and 0.35 seconds.
    Begin({Chain}, {"a1 a3 . . b1", ". a2"});
    Tap("b1", 0.15);
    EXPECT_TRUE(IsBlocked("a2"));
    _driver->Wait(0.2);
    EXPECT_TRUE(IsBlocked("a1") && !IsBlocked("a2"));
}

TEST_F(Blockers, TheShowstopperRestsDuringAnActionAndReleasesTheKeysOfALockItBreaks) {
    _options.KeyLockOptions.Groups = {{.Key = {"a1"}, .Lock = {"a2"}}};
    // The lock a2 lies on its own key, so taking b1 leaves no move. The picked action holds the
    // rescue back until its end is reported.
    Begin({Lock, Key}, {"a1 . b1", "a2"});
    const Ref<MahjongHookController> hub = InSession<MahjongHookController>();
    hub->OnActionPicked(ActionTypes::Fireworks);
    Tap("b1", 1);
    EXPECT_TRUE(IsBlocked("a2"));

    hub->OnActionEnded(ActionTypes::Fireworks, {std::vector<ChipInfo>()});
    _driver->Wait(1.5);
    EXPECT_FALSE(IsBlocked("a2") || IsBlocked("a1") || HasViewOn("a1"));
}

TEST_F(Blockers, AKeyThatCannotBeUsedIsNoMove) {
    _options.KeyLockOptions.Groups = {{.Key = {"a1"}, .Lock = {"a2"}}};
    _options.IceOptions.ChipsGuids = Guids("a3");
    // There is a move until b1 is taken. Then a1 is open, but its lock a2 lies under the iced a3,
    // so just the ice is cleared.
    Begin({Lock, Key, Ice}, {". . a2 . b1", ". . a3", "a1"});
    _driver->Wait(3);
    EXPECT_EQ(HpOf("a3"), 3) << "There is a move.";
    Tap("b1", 2);
    EXPECT_FALSE(IsBlocked("a3"));
    EXPECT_TRUE(IsBlocked("a1") && IsBlocked("a2")) << "Only what is in the way goes.";
}

TEST_F(Blockers, AKeyOnItsOwnLockIsBrokenAndOpensIt) {
    _options.KeyLockOptions.Groups = {{.Key = {"a1"}, .Lock = {"a2"}}};
    // The key covers its own lock, so there is no move from the start, and the rescue comes
    // without a tap.
    Begin({Lock, Key}, {"a2", "a1"});
    _driver->Wait(3);
    EXPECT_FALSE(IsBlocked("a1") || IsBlocked("a2") || HasViewOn("a1") || HasViewOn("a2"));
}

TEST_F(Blockers, TheGraphLinksAcrossLayersAndWalksADeepPileQuickly) {
    Layers pile;
    // Every tile of the pile overlaps all those above it, so a0 has 17 parents. There are 2^16 =
    // 65536 paths from a17 down to a0, too many for a quick walk that follows each one.
    for (int layer = 0; layer < 18; ++layer)
        pile.push_back(Format("a{0}", layer));
    pile.front() += " b1";
    Begin({}, pile);
    const Ref<IField> field = InSession<IFieldManager>()->Field();
    const auto graph = Make<ChipGraph>(field);
    EXPECT_EQ(Count(graph->GetNode(Tile("a0"))->Parents), 17);
    EXPECT_THAT(graph->GetNode(Tile("b1"))->Parents, testing::IsEmpty());

    Tap("a17");
    const auto state = Make<GraphState>(graph);
    state->UpdateState();
    // With a17 taken, 17 tiles of the pile and b1 are left. Of these, a16 and b1 are uncovered and
    // make the two roots of the copy.
    EXPECT_EQ(Count(state->Potential()), 18);
    EXPECT_EQ(Count(graph->Copy(*field)->Root()), 2);
    graph->UpdateRemoved(Tile("a16"));
    EXPECT_FALSE(graph->GetNode(Tile("a15"))->Overlapped());
}

TEST_F(Blockers, TheGraphLinksEachTileToAllThatItOverlapsWherever) {
    // Tiles at every half and quarter step, some far out, so that shapes straddle the cells of any grid.
    const auto stage = StageOf({}, {});
    Random chance(5);
    for (int tile = 0; tile < 150; ++tile) {
        const Vec2 position(static_cast<float>(chance.Range(-16, 16)) * 0.375f,
                            static_cast<float>(chance.Range(-16, 16)) * 0.3625f);
        // Tile 0 goes far from the rest; the others stay within 6 units of the middle each way.
        stage->Level.chipsLocations.push_back({tile == 0 ? Vec2(40, -30) : position,
                                               chance.Range(0, 5),
                                               AssignedType{"", "Type 2"},
                                               {Format("t{0}", tile)}});
    }
    Launch({stage});
    AwaitOpening();
    const Ref<IField> field = InSession<IFieldManager>()->Field();
    const auto graph = Make<ChipGraph>(field);
    int links = 0;
    for (const Handle<IChip>& upper : field->Chips()) {
        for (const Handle<IChip>& lower : field->Chips()) {
            // All 150 * 150 ordered pairs are checked against the shapes themselves, so a missing
            // link fails as well as a surplus one.
            const bool covers = upper->Layer() > lower->Layer() && upper->Shape().Overlaps(lower->Shape());
            const bool linked = Contains(graph->GetNode(lower)->Parents, graph->GetNode(upper));
            EXPECT_EQ(linked, covers) << upper->Guid.Value << " over " << lower->Guid.Value;
            links += linked;
        }
    }
    // Without this, a board with hardly any overlaps would pass with next to nothing linked.
    EXPECT_GT(links, 150);
}

/// Random taps and boosters on a board with every blocker of this file, left in mid-move for the next round.
}
}
