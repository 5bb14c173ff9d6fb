/*
 * Checks the helpers of the debug console: the automatic player's delayed steps, the detection of
 * a shake, the keys that change the game's speed, and a dropdown over the members of an enum.
 * Small test classes feed them, such as a phone whose reading the test sets and a title that
 * counts its presses. IsShake and RewindKeys are run through tables of values; the timed parts run
 * over frames, with Wait and RunFrames moving time on.
 */
#include "engine/ui/button.h"
#include "game/features/in_game_debug/auto_player_title.h"
#include "game/features/in_game_debug/auto_players.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/debug_shake_activation.h"
#include "game/features/in_game_debug/enum_dropdown.h"
#include "game/features/in_game_debug/keyboard_rewind.h"
#include "platform/accelerometer.h"
#include "runtime/container.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::InGameDebug {
namespace {

ENUM(Fruit, Apple = 0, Pear = 1, Plum = 2);
// With a single member the value can't change, which lets the last test show that an announcement
// needs no change.
ENUM(Single, Only = 0);

class FruitDropdown final : public EnumDropdown<Fruit> {};
class SingleDropdown final : public EnumDropdown<Single> {};

// The test keeps its own reference and writes Reading while the loop under test is running. At
// rest it is one unit along negative y.
class StillPhone final : public Platform::IAccelerometer {
public:
    Vec3 Acceleration() const override { return Reading; }
    Vec3 Reading{0, -1, 0};
};

// Ignores attempts to switch it off, so the automatic steps stay enabled throughout the test.
class AlwaysAutoPlaying final : public IAutoPlayer {
public:
    bool IsAutoPlayer() const override { return true; }
    void SetAutoPlayer(bool) override {}
};

/// A title that counts how often the automatic player pressed it.
class CountingTitle final : public Component, public IAutoPlayerTitle {
public:
    void PlayerInput() override { ++Presses; }
    int Presses = 0;
};

// Lets a template name CountingTitle as a component, as the first test does.
REGISTER_TYPE(CountingTitle);

class DebugConsoleKits : public EngineFixture {};

TEST_F(DebugConsoleKits, TheAutoPlayersDelayedStepsAreSkippedWhenTheirViewWentMeanwhile) {
    const Ref<Container> root = Container::CreateRoot();
    root->BindInstance(Make<AlwaysAutoPlaying>());
    // One pass lets the steps run, the other destroys the views after one second, while the steps
    // are still waiting. By 2.5 seconds a surviving title has been pressed once and its neighbour
    // closed once.
    for (const bool destroyedEarly : {false, true}) {
        const Handle<Node> title = Build(R"({"CountingTitle": {}, "TitleAutoPlayer": {}})", root.Get());
        const Handle<Node> rateUs =
            Build(R"({"children": [{"name": "Close", "Button": {}}], "RateUsAutoPlayer": {"closeButton": "Close"}})",
                  root.Get());
        int closes = 0;
        const Handle<Button> close = rateUs->Find("Close")->GetComponent<Button>();
        // The counter is captured by reference and lives for one pass. Both branches destroy
        // rateUs, and the button with it, before the counter goes out of scope.
        close->OnClick.Subscribe(close.Get(), [&] { ++closes; });
        const Handle<CountingTitle> counting = title->GetComponent<CountingTitle>();
        Wait(1);
        EXPECT_EQ(counting->Presses, 0);
        if (destroyedEarly) {
            title->Destroy();
            rateUs->Destroy();
        }
        Wait(1.5);
        if (destroyedEarly) {
            EXPECT_FALSE(counting);
            EXPECT_EQ(closes, 0);
        } else {
            EXPECT_EQ(counting->Presses, 1);
            EXPECT_EQ(closes, 1);
            title->Destroy();
            rateUs->Destroy();
        }
        RunFrames(1);
    }
}

TEST_F(DebugConsoleKits, AShakeIsAReadingFarFromTheSlowAverageOfTheOnesBefore) {
    struct Case {
        const char* Name;
        std::vector<Vec3> Readings;
        /// For the last reading.
        bool Shaking;
    };
    // A power of 1.5 counts a squared distance of 3 from the average.
    const Case cases[] = {
        {"at rest", {{0, -1, 0}, {0, -1, 0}}, false},
        {"a turn of the phone is slow", {{0, -1, 0}, {0, -0.7F, 0.7F}}, false},
        {"a jolt of two gravities", {{0, -1, 0}, {2, -1, 0}}, true},
        {"just short of the threshold", {{0, -1, 0}, {1.72F, -1, 0}}, false},
        {"a jolt in the other direction", {{0, -1, 0}, {0, -1, -2}}, true},
        {"the average follows a held tilt: a second later it is no shake", std::vector<Vec3>(120, Vec3(2.5F, -1, 0)),
         false},
    };
    // Squared distances against the limit of 1.5 + 1.5 = 3: the slow turn gives 0.09 + 0.49 =
    // 0.58, the jolts give 4, and 1.72 gives about 2.96, just under it.
    for (const Case& each : cases) {
        // Starting at the first reading puts that one at distance 0, so it can't count as a shake.
        // The verdict is overwritten with each reading, so the last one decides.
        Vec3 average = each.Readings.front();
        bool shaking = false;
        for (const Vec3& reading : each.Readings)
            shaking = DebugShakeActivation::IsShake(average, reading, 1.5F + 1.5F);
        EXPECT_EQ(shaking, each.Shaking) << each.Name;
    }
}

TEST_F(DebugConsoleKits, AShakeIsAnnouncedOnceAndTheNextCountsOnlyAfterTheCooldown) {
    const Ref<Container> root = Container::CreateRoot();
    const auto phone = Make<StillPhone>();
    root->BindInstance(phone);
    // The arguments are the power, 1.5, and the cooldown, one second.
    const Ref<DebugShakeActivation> shake = root->Instantiate<DebugShakeActivation>(1.5F, 1.0F);
    int shakes = 0;
    shake->OnShakeOccured.Subscribe(shake.Get(), [&] { ++shakes; });
    CancellationSource watching;
    shake->InputLoop(watching);

    Wait(0.5);
    EXPECT_EQ(shakes, 0);
    phone->Reading = {3, -1, 0};
    RunFrames(2);
    EXPECT_EQ(shakes, 1);
    // Shaking on within the cooldown counts nothing more.
    for (int frame = 0; frame < 40; ++frame) {
        // Swinging from side to side keeps the readings far from the average, which would catch up
        // with one that is held. It is thus the cooldown that keeps the count at 1.
        phone->Reading = {frame % 2 == 0 ? -3.0F : 3.0F, -1, 0};
        RunFrames(1);
    }
    EXPECT_EQ(shakes, 1);
    // The reading stays at +3 from the last swing while the cooldown runs out, so the first -3
    // after it is a clear jump. Of the four swings one counts, and it starts a cooldown of its
    // own.
    Wait(0.5);
    for (int frame = 0; frame < 4; ++frame) {
        phone->Reading = {frame % 2 == 0 ? -3.0F : 3.0F, -1, 0};
        RunFrames(1);
    }
    EXPECT_EQ(shakes, 2);

    watching.Cancel();
    // Longer than the cooldown, so only the cancelled loop can explain why the next jolt is not
    // counted.
    Wait(1.5);
    phone->Reading = {-3, -1, 0};
    RunFrames(3);
    EXPECT_EQ(shakes, 2);
}

TEST_F(DebugConsoleKits, TheSpeedKeysSetTheTimeScaleByTheirLastEdge) {
    // Scale is what Step returns for the frame: a new time scale when a key goes down or up, and
    // empty while nothing changes, which differs from a scale of 1.
    struct Frame {
        bool Rewind;
        bool FastRewind;
        std::optional<float> Scale;
    };
    struct Case {
        const char* Name;
        std::vector<Frame> Frames;
    };
    const Case cases[] = {
        {"R pressed, held and let go", {{true, false, 4}, {true, false, {}}, {false, false, 1}}},
        {"T pressed while R is held", {{true, false, 4}, {true, true, 8}}},
        {"letting go of R while T is held still runs at the game's pace",
         {{true, false, 4}, {true, true, 8}, {false, true, 1}, {false, false, 1}}},
        {"both pressed in one frame: T's edge comes last", {{true, true, 8}}},
        {"no key, no change", {{false, false, {}}, {false, false, {}}}},
    };
    for (const Case& each : cases) {
        // RewindKeys remembers the keys of the frame before to find the edges, so a case must
        // start with a new one or it would inherit the keys held at the end of the last.
        RewindKeys keys;
        for (size_t frame = 0; frame < each.Frames.size(); ++frame)
            EXPECT_EQ(keys.Step(each.Frames[frame].Rewind, each.Frames[frame].FastRewind), each.Frames[frame].Scale)
                << each.Name << ", frame " << frame;
    }
}

/// A dropdown made as a template makes it: its control is given before it first runs.
template <class T>
Handle<T> MakeDropdown(const std::string& name) {
    const Handle<Node> node = Node::Create(name);
    // On an active node the dropdown could start as soon as it is added, with Dropdown still
    // unset. The node is switched on once the control is in place.
    node->SetActive(false);
    const Handle<T> dropdown = node->AddComponent<T>();
    dropdown->Dropdown = node->AddComponent<DebugDropdown>();
    node->SetActive(true);
    return dropdown;
}

TEST_F(DebugConsoleKits, AnEnumDropdownOffersTheMembersInOrderAndAnnouncesAChoiceOnlyWhenAsked) {
    const Handle<FruitDropdown> fruits = MakeDropdown<FruitDropdown>("Fruits");
    const Handle<DebugDropdown> control = fruits->Dropdown;
    EXPECT_THAT(control->Options(), testing::ElementsAre("Apple", "Pear", "Plum"));
    EXPECT_EQ(fruits->Value(), Fruit::Apple);

    std::vector<Fruit> announced;
    fruits->OnClick.Subscribe(fruits.Get(), [&](Fruit fruit) { announced.push_back(fruit); });
    fruits->SetValue(Fruit::Plum, false);
    EXPECT_EQ(fruits->Value(), Fruit::Plum);
    EXPECT_TRUE(announced.empty());
    // Announced once, even though it is chosen already.
    fruits->SetValue(Fruit::Plum, true);
    // The control held Plum already and had no change to report, so the announcement can't depend
    // on a change of value.
    EXPECT_THAT(announced, testing::ElementsAre(Fruit::Plum));
    EXPECT_EQ(fruits->Value(), Fruit::Plum);
    // A choice in the control itself is announced too.
    control->SetValue(1);
    EXPECT_THAT(announced, testing::ElementsAre(Fruit::Plum, Fruit::Pear));
    // A second initialization keeps the options.
    fruits->Initialize();
    // Three and not six: the options are not added a second time.
    EXPECT_EQ(control->OptionCount(), 3);
    // A hidden dropdown hears nothing of its control.
    fruits->GetNode().SetActive(false);
    // A real change, from index 1 to 0, but both components sit on the hidden node and the
    // dropdown does not pass it on, so the count stays at 2.
    control->SetValue(0);
    EXPECT_EQ(announced.size(), 2U);

    const Handle<SingleDropdown> single = MakeDropdown<SingleDropdown>("Single");
    std::vector<Single> only;
    single->OnClick.Subscribe(single.Get(), [&](Single value) { only.push_back(value); });
    single->SetValue(Single::Only, true);
    EXPECT_THAT(only, testing::ElementsAre(Single::Only));

    // With one argument the range starts at 0; with two it runs from the first up to, but not
    // including, the second, so Range(2, 2) is empty.
    EXPECT_THAT(EnumDropdownBase::Range(3), testing::ElementsAre(0, 1, 2));
    EXPECT_TRUE(EnumDropdownBase::Range(2, 2).empty());
    EXPECT_THAT(EnumDropdownBase::Range(1, 3), testing::ElementsAre(1, 2));
}

}
}
