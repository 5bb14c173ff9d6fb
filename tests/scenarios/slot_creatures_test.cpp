/*
 * Plays mahjong levels through a driver and checks the creatures on the slot row: when they come
 * and leave, how they answer taps and boosters, and what the counter shows. A preference picks the
 * mechanic before a level loads; then tiles are taken, or slots are reported as emptied, and after
 * a wait the row is read back as a string. A few tests go beneath the level and drive one slot or
 * one controller by hand, on a row opened with no mechanic so that no other creature disturbs the
 * reading.
 */
#include "puzzle_scenario.h"

#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"
#include "puzzle/mechanics/slots/slot_controllers.h"
#include "puzzle/ui/hud/mechanic_counter.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Mechanics {
namespace {

constexpr const char* Tiles = "AAABBBCCCDDDEEEFFFGGGHHH";

class SlotCreatures : public PuzzleScenario {
protected:
    // Must come before Open or Load, since the mechanic is wanted while the level is being set up.
    // Tests that call Load themselves therefore call this first.
    static void Choose(CollectMechanics mechanic) { Preferences::SetInt("mock_slots_mechanic", int(mechanic)); }
    /// Returns once the first creatures have settled.
    void OpenWith(CollectMechanics mechanic, const std::vector<std::string>& stages = {Tiles}, Rules rules = {}) {
        Choose(mechanic);
        Open(stages, rules);
        Settle();
    }
    void Settle() { _driver->Wait(3); }
    // The ASSERT leaves only this helper when it fails. The calling test is marked as failed but
    // runs on.
    void Boost(BoosterType booster) {
        AwaitTurn();
        ASSERT_TRUE(Use(booster));
    }

    static Handle<Node> Point(int slot) { return InSession<ISlotsHandler>()->Points()[slot]; }
    static Handle<IMechanicSlotView> CreatureOn(int slot) {
        return Point(slot)->GetComponentInChildren<IMechanicSlotView>(Search::All);
    }
    /// A character for each slot: how many T are on it, or "." for none.
    template <class T = IMechanicSlotView>
    static std::string Seated() {
        // "...1111" means that slots 0 to 2 are empty and 3 to 6 hold one each. A slot can briefly
        // hold two, one leaving and one arriving, and then shows "2". The positions match the
        // slots only while every count is a single digit.
        std::string seats;
        for (int slot = 0; slot < InSession<ISlotsHandler>()->Count(); ++slot) {
            const size_t count = Point(slot)->GetComponentsInChildren<T>(Search::All).size();
            seats += count == 0 ? "." : std::to_string(count);
        }
        return seats;
    }
    static std::string Counter() { return TextOf("MechanicCounter/Label"); }
    void TapCreature(int slot) {
        const Handle<Node> touch = Point(slot)->Find("Touch");
        // The driver counts y from the opposite edge of a screen 1920 high, so a creature at y 500
        // is tapped at 1420.
        const Vec2 point = WorldToScreen(*touch, touch->Position());
        _driver->TapAt({point.x, 1920 - point.y});
    }

    // Only Index is filled in; the other fields keep their defaults, so a slot number is all that
    // the code under test gets to work with.
    static std::vector<ChipInfo> TilesIn(const std::vector<int>& slots) {
        std::vector<ChipInfo> chips;
        for (const int slot : slots)
            chips.emplace_back().Index = slot;
        return chips;
    }
    // Reports tiles as gone without any having been taken, so that a test can empty whichever
    // slots it likes, even ones that never held a tile.
    static void Clear(const std::vector<int>& slots) { InSession<ISlotsMechanic>()->OnBoomerangReturn(TilesIn(slots)); }
    /// A slot of the test's own, on the row's first point.
    static Ref<IMechanicSlot> SlotOf(CollectMechanics mechanic) {
        // Stops after Initialize. Spawn is left to the test, which decides what happens between
        // spawning and collecting.
        const Ref<IMechanicSlot> slot = InSession<ISlotFactory>()->Create(0, mechanic, Point(0));
        slot->Initialize();
        return slot;
    }
};

TEST_F(SlotCreatures, FrogsDiveWhereTilesLeaveAndComeBackWhenAllHaveGone) {
    OpenWith(CollectMechanics::Frogs);
    EXPECT_EQ(Seated(), "1111111");
    EXPECT_EQ(Counter(), "0");

    Take("AAA");
    Settle();
    EXPECT_EQ(Seated(), "...1111");
    EXPECT_EQ(Seated<IStaticSlotView>(), "1111111");
    EXPECT_EQ(Counter(), "3");
    EXPECT_GT(Audio::TimesPlayed("slot_frog_destroy"), 0);

    // These six fill slots 0 to 5, with the two F in 4 and 5. The glove takes back the last one,
    // so the frog of slot 5 goes too.
    Take("BCDEFF");
    Settle();
    Boost(BoosterType::Glove);
    Settle();
    EXPECT_EQ(Seated(), "...11.1");
    Take("F");
    Settle();
    // The third F lands in slot 6 and completes the triple in 4, 5 and 6. That sends off the frogs
    // of 4 and 6, and only the one behind the E in slot 3 is left.
    Take("F");
    Settle();
    EXPECT_EQ(Seated(), "...1...");
    // Taking back the E sends off the last frog, and the whole row returns. The counter has 3 for
    // the A, 1 for the first glove, 2 for the F and 1 now: 7. A slot already without its frog adds
    // nothing.
    Boost(BoosterType::Glove);
    _driver->Wait(4);
    EXPECT_EQ(Seated(), "1111111");
    EXPECT_EQ(Counter(), "7");
    EXPECT_FALSE(InSession<ISlotsMechanic>()->Busy());
}

TEST_F(SlotCreatures, TheyCarryOverBetweenStagesAndEndUpInTheResult) {
    OpenWith(CollectMechanics::Owls, {"AAA", "AAABBB"});
    Take("AAA");
    _driver->Wait(6);
    EXPECT_EQ(Seated(), "...1111");

    // Three creatures left with the first stage and two leave here, which makes the five in the
    // result. The tiles taken next lie in slots 0 to 2, already empty, and so add none.
    Clear({5, 6});
    Take("AAA");
    Settle();
    Take("BBB");
    AwaitResult(SessionResultType::Success);
    Settle();
    EXPECT_EQ(PuzzleResult()->GetEntity("Owls"), 5);

    Clear({3, 4});
    Settle();
    EXPECT_EQ(Seated(), ".......") << "None come once the field is empty.";
}

TEST_F(SlotCreatures, TimerAndMoneyLevelsHaveNone) {
    for (const GameModeType mode : {GameModeType::Timer, GameModeType::MoneyCollecting}) {
        Choose(CollectMechanics::Frogs);
        Load({"AAA$$$"}, {.Mode = mode});
        Settle();
        // A static view stays on its slot even while the frog is away, so an empty string here
        // means that the mechanic was not set up at all, not that the frogs have dived.
        EXPECT_EQ(Seated<IStaticSlotView>(), ".......");
        EXPECT_FALSE(IsVisible("MechanicCounter/Label"));
    }
}

TEST_F(SlotCreatures, BubblesAndFlowersComeInThrees) {
    for (const CollectMechanics mechanic : {CollectMechanics::Bubbles, CollectMechanics::Flowers}) {
        Choose(mechanic);
        Load({Tiles}, {});
        // The two short waits bracket the arrival: nobody is there at 0.4, and at 0.6 all three
        // sit on the middle slots.
        _driver->Wait(0.4);
        EXPECT_EQ(Seated(), ".......");
        _driver->Wait(0.2);
        EXPECT_EQ(Seated(), "..111..");

        std::set<std::string> draws;
        for (int round = 0; round < 6; ++round) {
            // All seven slots are reported, but only the three that hold a creature count. Six
            // rounds of three give the 18 on the counter.
            Clear({0, 1, 2, 3, 4, 5, 6});
            Settle();
            EXPECT_EQ(std::ranges::count(Seated(), '1'), 3) << Seated();
            draws.insert(Seated());
        }
        // The seats are drawn anew each round, so the test asks only that six rounds do not all
        // give the same row.
        EXPECT_GT(draws.size(), 1u);
        EXPECT_EQ(Counter(), "18");
    }
}

TEST_F(SlotCreatures, ThreeFlowersFanOutAsTheyLeave) {
    OpenWith(CollectMechanics::Flowers);
    Clear({2, 3, 4});
    // Early enough that the flowers are still on their way out; once they have left there would be
    // no view to measure. Positions are relative to each one's own slot.
    _driver->Wait(0.6);
    const auto drift = [](int slot) { return NodeOf(CreatureOn(slot))->LocalPosition(); };
    EXPECT_LT(drift(2).x, -1);
    EXPECT_NEAR(drift(3).x, 0, 0.01f);
    EXPECT_GT(drift(3).y, 1);
    EXPECT_GT(drift(4).x, 1);
}

TEST_F(SlotCreatures, AnExtraSlotGetsAFrogOrAnOwlButNoBubble) {
    for (const auto& [mechanic, seats] : {std::pair{CollectMechanics::Frogs, "11111111"},
                                          {CollectMechanics::Owls, "11111111"},
                                          {CollectMechanics::Bubbles, "..111..."}}) {
        OpenWith(mechanic);
        InSession<ISlotsHandler>()->AddSlot();
        // Read without a wait, so the eighth creature has to be on the new slot as soon as AddSlot
        // returns. Bubbles stay at three and leave the last character a dot.
        EXPECT_EQ(Seated(), seats);
    }
}

TEST_F(SlotCreatures, FrogsAndOwlsAnswerBoosters) {
    using enum BoosterType;
    using Reactions = std::map<BoosterType, std::string>;
    const std::pair<CollectMechanics, Reactions> cases[] = {
        {CollectMechanics::Frogs, {{Glove, "sit stand "}, {Boomerang, "sit stand "}, {Shuffle, ""}, {Bomb, "shake "}}},
        {CollectMechanics::Owls,
         {{Glove, "cover uncover "}, {Boomerang, "cover uncover "}, {Shuffle, "shake "}, {Bomb, "cover uncover "}}}};
    for (const auto& [mechanic, reactions] : cases) {
        OpenWith(mechanic);
        // Two tiles cover slots 0 and 1 only, so the creature watched on slot 6 keeps its seat
        // throughout.
        Take("AB");
        std::string played;
        Subscription watch = Point(6)->GetComponentInChildren<SkeletonAnimation>()->State().OnStart.Subscribe(
            PuzzleSession().Get(), [&played](TrackEntry& entry) { played += entry.Name() + " "; });
        // A map runs in the order of the enum's values, not in the order written above. Each
        // booster must therefore give its reaction whatever was used before it.
        for (const auto& [booster, reaction] : reactions) {
            Settle();
            // Cleared after settling, so that animations left from the arrival or the previous
            // booster are not counted.
            played.clear();
            Boost(booster);
            _driver->Wait(6);
            EXPECT_EQ(played, reaction.empty() ? "" : reaction + "idle ") << ToString(booster);
        }
        // The callback holds a reference to played, which ends with this turn of the loop.
        watch.Dispose();
    }
}

TEST_F(SlotCreatures, ATapIsAnsweredOnlyOnceTheCreatureHasSettled) {
    for (const auto& [mechanic, sound] : {std::pair{CollectMechanics::Frogs, "slot_frog_tap4"},
                                          {CollectMechanics::Owls, "slot_owl_tap4"},
                                          {CollectMechanics::Bubbles, "slot_bubble_tap"},
                                          {CollectMechanics::Flowers, "slot_flowers_tap"}}) {
        Choose(mechanic);
        Load({Tiles}, {});
        // Load is used because OpenWith would wait until the creature has settled. Slot 3 is
        // tapped since bubbles and flowers start on slots 2 to 4.
        _driver->Wait(0.88);
        TapCreature(3);
        EXPECT_EQ(Audio::TimesPlayed(sound), 0) << sound;
        Settle();
        TapCreature(3);
        EXPECT_EQ(Audio::TimesPlayed(sound), 1) << sound;
    }
}

TEST_F(SlotCreatures, ACreatureStoopsBeforeAReturnedTileAndNeverTakesItsTap) {
    const auto sizeOn = [](int slot) { return Point(slot)->Find("Perch")->LocalScale().y; };
    for (const CollectMechanics mechanic : {CollectMechanics::Frogs, CollectMechanics::Flowers}) {
        OpenWith(mechanic);
        const Handle<IChip> tile = Take("A");
        Boost(BoosterType::Glove);
        Settle();
        EXPECT_LT(sizeOn(3), 0.6f);
        // Slot 2 has a creature with flowers as well as with frogs, so this shows that only the
        // one behind the returned tile stoops.
        EXPECT_EQ(sizeOn(2), 1);
        // The tap is 50 off the tile's usual point, towards the creature. The tile must still take
        // it and go to the row.
        _driver->TapAt(TapPointOf(*tile) + Vec2(0, 50));
        EXPECT_EQ(Row(), "A");
        Settle();
        EXPECT_EQ(sizeOn(3), 1);
    }
}

TEST_F(SlotCreatures, TheCountersCountRemovedTilesOfTheirKinds) {
    OpenWith(CollectMechanics::Tiles);
    Take("BBB");
    Settle();
    EXPECT_EQ(Counter(), "3");
    Boost(BoosterType::Bomb);
    _driver->Wait(5);
    // The bomb removes six more tiles: 3 + 6 = 9.
    EXPECT_EQ(Counter(), "9");

    // "A" is the strawberry, "B" the whale.
    OpenWith(CollectMechanics::Fruits);
    Take("BBBAAA");
    Settle();
    EXPECT_EQ(Counter(), "3");
}

TEST_F(SlotCreatures, RocketsCollectUnderTheirTargets) {
    OpenWith(CollectMechanics::Frogs);
    const Ref<ISlotsMechanic> mechanic = InSession<ISlotsMechanic>();
    mechanic->OnActionEnded(ActionTypes::Fireworks, {TilesIn({1, 5})});
    // A bare number is not a list of chips. It must be reported as an error and leave the row as
    // the first call made it.
    mechanic->OnActionEnded(ActionTypes::Fireworks, {7});
    EXPECT_THAT(_driver->TakeErrors(), testing::ElementsAre(testing::HasSubstr("Can't get chips of action Fireworks")));
    Settle();
    EXPECT_EQ(Seated(), "1.111.1");
}

TEST_F(SlotCreatures, ACreatureThatIsReturnedWhileItWaitsStaysQuiet) {
    OpenWith(CollectMechanics::None);
    for (const auto& [mechanic, sound] : {std::pair{CollectMechanics::Frogs, "slot_frog_spawn"},
                                          {CollectMechanics::Owls, "slot_owl_spawn"},
                                          {CollectMechanics::Bubbles, "slot_bubble_spawn"},
                                          {CollectMechanics::Flowers, "slot_flowers_spawn"}}) {
        const Ref<IMechanicSlot> slot = SlotOf(mechanic);
        slot->Spawn();
        // A strong reference, because the view is examined after the slot has been disposed.
        const Ref<IMechanicSlotView> view = slot->View().Lock();
        slot->Collect(0);
        slot->Dispose();
        Settle();
        EXPECT_EQ(Audio::TimesPlayed(sound), 0) << sound;
        EXPECT_FALSE(NodeOf(view)->IsActiveSelf()) << sound;
        EXPECT_FALSE(view->Busy()) << sound;
    }
}

TEST_F(SlotCreatures, ACreatureThatIsCollectedWhileItWaitsStillLeaves) {
    OpenWith(CollectMechanics::None);
    for (const CollectMechanics mechanic :
         {CollectMechanics::Frogs, CollectMechanics::Owls, CollectMechanics::Bubbles, CollectMechanics::Flowers}) {
        const Ref<IMechanicSlot> slot = SlotOf(mechanic);
        slot->Spawn();
        slot->Collect(0);
        // Nothing waits between Spawn and Collect, so the slot has to finish both by itself and
        // stop being busy.
        Await("its leaving", [&] { return !slot->Busy(); }, 4);
        EXPECT_EQ(Seated(), ".......") << ToString(mechanic);
    }
}

TEST_F(SlotCreatures, ASlotLeavesItsFormerCreatureAlone) {
    OpenWith(CollectMechanics::None);
    const Ref<IMechanicSlot> first = SlotOf(CollectMechanics::Bubbles);
    first->Spawn();
    const IMechanicSlotView* bubble = first->View().Get();
    first->Collect(0);
    Settle();

    Ref<IMechanicSlot> second;
    // Keeps renting until the pool hands out the very bubble that the first slot had. The raw
    // pointer serves only for this comparison.
    for (int rented = 0; !second || second->View().Get() != bubble; ++rented) {
        ASSERT_LT(rented, 20) << "It has not gone back to its pool.";
        second = SlotOf(CollectMechanics::Bubbles);
        second->Spawn();
    }
    // The first slot must have let go of the bubble when it left; otherwise this would take it
    // away from the second.
    first->Dispose();
    EXPECT_TRUE(second->View());
}

TEST_F(SlotCreatures, NothingIsLeftOnTheRowForTheNextLevel) {
    OpenWith(CollectMechanics::Frogs);
    Clear({0, 1, 2, 3, 4, 5, 6});
    // For a moment each slot holds the frog that leaves and the one that replaces it. Disposing
    // now has to remove both, and at once, since nothing waits before the next check.
    EXPECT_EQ(Seated(), "2222222");
    InSession<ISlotsMechanic>()->Dispose();
    EXPECT_EQ(Seated(), ".......");
    EXPECT_EQ(Seated<IStaticSlotView>(), ".......");

    OpenWith(CollectMechanics::Frogs);
    EXPECT_EQ(Seated(), "1111111");
    EXPECT_EQ(Counter(), "0");
}

TEST_F(SlotCreatures, TheMoveLeftControllerClosesTheGaps) {
    OpenWith(CollectMechanics::None);
    const auto controller = PuzzleSession()->New<MoveLeftSlotsController>(
        CollectMechanics::Flowers, InSession<UI::IUIManager>()->Create<UI::IFlowersCounter>());
    controller->SetPoints(InSession<ISlotsHandler>()->Points());
    controller->Initialize(ISlots::DEFAULT);
    controller->Spawn(0, {});
    Settle();
    const Handle<IMechanicSlotView> last = CreatureOn(6);

    controller->OnBoomerangReturn(TilesIn({0, 3, 4}));
    Settle();
    EXPECT_EQ(Seated(), "1111...");
    // Creatures 1, 2, 5 and 6 are left and move up to slots 0 to 3 in that order, so the one from
    // slot 6 ends on slot 3. It is the same view, moved to its new point, not a new one.
    EXPECT_EQ(CreatureOn(3), last);
    EXPECT_EQ(NodeOf(last)->LocalPosition(), Vec3(0));
    controller->Dispose();
}

}
}
