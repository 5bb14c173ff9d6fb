/*
 * Drives the speech bubbles through fakes for the factory, the sounds and the speaker, and checks
 * their timing, their answers to taps and their cleaning up. The fixture says a line, Wait lets
 * engine time pass, and the fakes then tell what the bubble showed, which taps it took and how its
 * voice was stopped. A bubble passes through Appearing, Speaking, Waiting, Disappearing and Done,
 * so the waits in a test add up over those phases. The tests of timing, status tasks and placement
 * need no engine and call the code directly.
 */
#include "kits/bubbles/speech.h"
#include "kits/bubbles/speech_view.h"
#include "speech_fakes.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Components::Bubbles {
namespace {

using namespace Testing;

// Exactly 40 UTF-16 units long, which at 0.03 s a unit gives the 1.2 s that the waits below are
// built on; another length would shift them.
const std::string Forty = "Then we climb up and light it ourselves!";

class SpeechTest : public EngineFixture {
protected:
    // The fakes are built by their member initialisers before this body runs, so the system can
    // take them here.
    SpeechTest() { _system = Make<SpeechSystem>(_factory, nullptr, _sounds); }

    // An unvoiced line gets an empty clip, which leaves the moving of the mouth to the text
    // instead of the voice.
    Speech Line(std::string id, std::string text, bool voiced = false) {
        return {.lineId = std::move(id),
                .audioClip = voiced ? AudioClip::Find("tap_any_button") : AudioClip(),
                .devText = std::move(text),
                .speaker = _speaker};
    }
    // Expects Say to finish without a frame being run, so that Result can be read at once. That
    // does not hold after SetAllowSkip(true), where Say lasts until the line is shown; such a test
    // has to call the system itself.
    Ref<ISpeechBubble> Say(Speech speech, std::string track = "track") {
        Task<Ref<ISpeechBubble>> said = _system->Say(std::move(speech), std::move(track), {});
        EXPECT_TRUE(said.IsDone());
        return said.Result();
    }

    Ref<FakeFactory> _factory = Make<FakeFactory>();
    Ref<FakeSounds> _sounds = Make<FakeSounds>();
    Ref<FakeSpeaker> _speaker = Make<FakeSpeaker>();
    Ref<SpeechSystem> _system;
};

// The time is the number of UTF-16 units times 0.03 s, divided by the speed: 40 units at speed 2
// take 40 * 0.03 / 2 = 0.6 s. An empty text takes no time, unless there is an image, which is
// given one second.
TEST(SpeechTiming, CountsUtf16UnitsAndDividesBySpeed) {
    struct Case {
        std::string text;
        float speed;
        bool image;
        double seconds;
    };
    const Case cases[] = {
        {Forty, 1, false, 1.2},
        {Forty, 2, false, 0.6},
        {"", 1, false, 0},
        {"", 1, true, 1},
        {"caf\xc3\xa9", 1, false, 0.12},      // é is one unit
        {"\xf0\x9f\x90\x9f", 1, false, 0.06}, // a fish is two units
    };
    for (const Case& c : cases) {
        const Speech speech{.lineId = "x",
                            .image = c.image ? Pelagrin::Sprite::White() : Pelagrin::Sprite(),
                            .devText = c.text,
                            .speed = c.speed};
        EXPECT_NEAR(TimingCalculator::Calculate(speech, nullptr).count(), c.seconds, 1e-5) << c.text;
    }
    // The literal is split because a hex escape takes in all hex digits that follow it, and "a"
    // and "b" are hex digits. The fish counts as one character here though it is two units in the
    // timing, so the two counts must not be swapped.
    EXPECT_EQ(CountCharacters("\xf0\x9f\x90\x9f"
                              "ab"),
              3)
        << "the visible limit counts characters";
    // A speed of zero would make the time infinite, which is reported as an exception instead of a
    // bubble that never finishes.
    EXPECT_THROW(TimingCalculator::Calculate({.lineId = "x", .devText = "a", .speed = 0}, nullptr),
                 std::overflow_error);
}

TEST_F(SpeechTest, AFortyCharacterLineAppearsOverOnePointTwoSecondsWhileTheSpeakerTalksAndTwoTapsCloseIt) {
    const Ref<ISpeechBubble> bubble = Say(Line("a", Forty, true));
    FakeView& view = *_factory->Views[0];
    FakeInput& input = *_factory->Inputs[0];
    EXPECT_EQ(view.Text, Forty);
    EXPECT_EQ(view.Visible, 0);
    EXPECT_EQ(_speaker->Talking, 1) << "the voice moves the mouth";

    // The first 0.1 s is the appearing, during which no text is shown; the other 0.6 s is half of
    // the speaking time.
    Wait(0.1 + 0.6);
    EXPECT_EQ(bubble->Status(), BubbleStatus::Speaking);
    EXPECT_NEAR(view.Visible, 0.5f, 0.05f) << "half way through the 1.2 s";
    // Now 1.4 s in, just past the 0.1 s of appearing and the 1.2 s of speaking.
    Wait(0.7);
    EXPECT_EQ(bubble->Status(), BubbleStatus::Waiting) << "fully shown after 1.2 s";
    EXPECT_EQ(view.Visible, 1);
    EXPECT_TRUE(std::ranges::is_sorted(view.Reveal)) << "letter by letter, never back";
    // The line has 40 letters, so more than 60 recorded values show that the view is updated more
    // finely than once a letter.
    EXPECT_GT(view.Reveal.size(), 60u);

    // Again, tapped while it speaks: the first tap shows the whole line, the second closes it and silences the voice.
    _sounds->Controller->Finish();
    const Ref<ISpeechBubble> second = Say(Line("b", Forty, true));
    FakeView& secondView = *_factory->Views[1];
    // Leaves 0.2 s of speaking after the appearing, so about 0.2 / 1.2 = 0.17 of the line is shown
    // when the tap comes.
    Wait(0.3);
    ASSERT_EQ(second->Status(), BubbleStatus::Speaking);
    EXPECT_LT(secondView.Visible, 0.3f);
    _factory->Inputs[1]->Tap();
    EXPECT_EQ(secondView.Visible, 1);
    EXPECT_EQ(second->Status(), BubbleStatus::Waiting);
    EXPECT_FALSE(_sounds->Controller->Playing.empty()) << "one tap leaves the voice";
    _factory->Inputs[1]->Tap();
    EXPECT_EQ(_sounds->Controller->Destroyed, 1) << "the second tap silences the voice";
    EXPECT_EQ(second->Status(), BubbleStatus::Disappearing);
    Wait(0.2);
    EXPECT_EQ(second->Status(), BubbleStatus::Done);
    EXPECT_TRUE(secondView.Disposed);
    EXPECT_EQ(_system->GetBubbleByLine("b", "track"), nullptr);
    EXPECT_EQ(_speaker->Talking, 0);
    (void)input;
}

// "Hello" has 5 units and speaks for 0.15 s after 0.1 s of appearing, so the mouth moves from
// about 0.1 s to 0.25 s. The waits look at 0.12 s and at 0.42 s, on either side of that end.
TEST_F(SpeechTest, ASilentLineMovesTheMouthWhileItSpeaksAndAHaltDuringAppearingSkipsToTheEnd) {
    const Ref<ISpeechBubble> bubble = Say(Line("a", "Hello"));
    EXPECT_EQ(_speaker->Talking, 0) << "not yet: it appears first";
    Wait(0.12);
    EXPECT_EQ(_speaker->Talking, 1);
    Wait(0.3);
    EXPECT_EQ(_speaker->Talking, 0) << "the mouth stops with the text";

    const Ref<ISpeechBubble> halted = Say(Line("h", Forty));
    // The halt is remembered, not carried out at once: the bubble finishes appearing, then passes
    // over Speaking and Waiting with its whole text shown.
    halted->Halt();
    EXPECT_EQ(halted->Status(), BubbleStatus::Appearing) << "the appearance finishes";
    Wait(0.12);
    EXPECT_EQ(halted->Status(), BubbleStatus::Disappearing);
    EXPECT_EQ(_factory->Views[1]->Visible, 1);
    // Waiting for a status that the bubble has already passed completes at once, so a late caller
    // does not hang.
    EXPECT_TRUE(halted->WaitUntil(BubbleStatus::Appearing).IsDone());
    Wait(0.2);
    EXPECT_TRUE(halted->WaitUntil(BubbleStatus::Done).IsDone());
}

TEST_F(SpeechTest, AFinishedVoiceLetsGoOfItsControllerSoThatLaterStopsMissTheSoundThatReusesIt) {
    Say(Line("a", "Hi", true));
    ASSERT_EQ(_system->GetAllActiveVoices().size(), 1u);
    // No frame runs between this call and the check below, so the voice has to leave the registry
    // as part of its ending.
    _sounds->Controller->Finish();
    EXPECT_TRUE(_system->GetAllActiveVoices().empty()) << "an ended voice leaves the registry";

    // The pooled controller now plays someone else's sound; neither a skip nor the disposal may touch it.
    _sounds->Controller->Playing = "music";
    _system->SetAutomaticSkipping(true);
    _system->Dispose();
    EXPECT_EQ(_sounds->Controller->Playing, "music");
    // The sum covers both ways of stopping, the hard one and the fading one.
    EXPECT_EQ(_sounds->Controller->Destroyed + _sounds->Controller->SoftStopped, 0);
}

// A bubble and its voice are registered under the line and the track together, so a second Say
// with both the same takes over the entry of the first.
TEST_F(SpeechTest, SayingTheSamePairAgainReplacesTheVoiceAndTheBubble) {
    const Ref<ISpeechBubble> first = Say(Line("a", "Hi", true));
    const Ref<ISpeechBubble> second = Say(Line("a", "Hi", true));
    EXPECT_EQ(_sounds->Voices, 2);
    EXPECT_EQ(_sounds->Controller->Destroyed, 1) << "the old voice was stopped";
    EXPECT_EQ(_system->GetAllActiveVoices().size(), 1u);
    EXPECT_EQ(_system->GetBubbleByLine("a", "track"), second);
    Wait(0.5);
    EXPECT_EQ(first->Status(), BubbleStatus::Done) << "the old bubble went";
    // The old bubble finishes after the new one has taken the key. Its ending must not remove the
    // entry by key alone, or the new bubble would be lost from the registry.
    EXPECT_EQ(_system->GetBubbleByLine("a", "track"), second);
    EXPECT_TRUE(_factory->Views[0]->Disposed);
}

// Views and inputs are numbered in the order of the Say calls. The third bubble shares its track
// with the first but not its line, which shows that bubbles advance together by line and not by
// track.
TEST_F(SpeechTest, ATapOnALineThatTwoBubblesShowAdvancesBoth) {
    const Ref<ISpeechBubble> one = Say(Line("same", Forty), "one");
    const Ref<ISpeechBubble> two = Say(Line("same", Forty), "two");
    const Ref<ISpeechBubble> other = Say(Line("other", Forty), "one");
    Wait(0.3);
    _factory->Inputs[0]->Tap();
    EXPECT_EQ(one->Status(), BubbleStatus::Waiting);
    EXPECT_EQ(two->Status(), BubbleStatus::Waiting) << "the same line advances together";
    EXPECT_EQ(other->Status(), BubbleStatus::Speaking);
    _factory->Inputs[2]->Tap();
    EXPECT_EQ(other->Status(), BubbleStatus::Waiting) << "a line shown once advances alone";
    EXPECT_EQ(one->Status(), BubbleStatus::Waiting);
}

// "Hello there" has 11 units, so it is fully shown after 0.1 + 0.33 = 0.43 s: Say is still running
// at 0.3 s and done at 0.5 s. No tap is given; the bubble goes on to Disappearing alone.
TEST_F(SpeechTest, WithSkippingAllowedSayEndsOnceTheLineIsShownAndTheBubbleGoesByItself) {
    _system->SetAllowSkip(true);
    Task<Ref<ISpeechBubble>> said = _system->Say(Line("a", "Hello there"), "t", {});
    Wait(0.3);
    EXPECT_FALSE(said.IsDone());
    Wait(0.2);
    ASSERT_TRUE(said.IsDone());
    EXPECT_EQ(said.Result()->Status(), BubbleStatus::Disappearing);
}

TEST_F(SpeechTest, TheRegistryReusesTheLastFreedSlotAndSkippingAsksForTheActiveBubbles) {
    SlotMap<int> map;
    map.Add({"t", "a"}, 1);
    map.Add({"t", "b"}, 2);
    map.Add({"t", "c"}, 3);
    // The slots are a, b, c. Freeing a and then b makes b's slot the first to be reused, so the
    // order of the entries is that of the slots and not that of the adding.
    map.Remove({"t", "a"});
    map.Remove({"t", "b"});
    map.Add({"t", "d"}, 4);
    map.Add({"t", "e"}, 5);
    std::vector<int> order;
    for (const auto& [key, value] : map.Entries())
        order.push_back(value);
    EXPECT_EQ(order, (std::vector{5, 4, 3})) << "d takes b's place, e takes a's";
    EXPECT_THROW(map.Add({"t", "c"}, 6), std::invalid_argument);

    int asked = 0;
    // Adds up the bubbles handed over in each request, so that a request with two bubbles counts
    // 2.
    _system->SetSkipRequested(
        [&](const auto& bubbles, const auto& voices) { asked += static_cast<int>(bubbles.size()); });
    _system->SetAutomaticSkipping(true);
    EXPECT_EQ(asked, 0) << "nothing to skip";
    EXPECT_EQ(_system->CurrentSpeechBubbleId(), std::nullopt);
    Say(Line("a", "Hi"));
    Say(Line("b", "Ho"));
    EXPECT_EQ(_system->CurrentSpeechBubbleId(), "b");
    // Skipping is already on, yet setting it again asks again, now with the two bubbles said
    // since.
    _system->SetAutomaticSkipping(true);
    EXPECT_EQ(asked, 2);
}

TEST_F(SpeechTest, DisposingHaltsEveryBubbleRemovesTheirViewsAndFadesTheVoices) {
    Say(Line("a", Forty, true));
    Say(Line("b", Forty));
    Wait(0.3);
    _system->Dispose();
    EXPECT_TRUE(_system->GetAllActiveBubbles().empty());
    EXPECT_TRUE(_system->GetAllActiveVoices().empty());
    EXPECT_TRUE(_factory->Views[0]->Disposed && _factory->Views[1]->Disposed);
    EXPECT_EQ(_sounds->Controller->SoftStopped, 1);
    // Frames run on after the disposal, so that work the bubbles left pending has time to show
    // itself.
    Wait(0.5);
}

TEST(SpeechTasks, AppearingHasNoSourceAndAStatusOutOfRangeNamesIt) {
    BubbleTasks tasks;
    // Appearing is where a bubble starts, so there is nothing to wait for and no source is kept
    // for it.
    EXPECT_EQ(tasks.Get(BubbleStatus::Appearing), nullptr);
    EXPECT_NE(tasks.Get(BubbleStatus::Done), nullptr);
    EXPECT_THROW(tasks.Get(static_cast<BubbleStatus>(7)), std::out_of_range);
}

// The pivot is the middle of the lower edge and the tail's tip lies 40 below it. For the anchor
// (540, 900) the bubble's origin is thus (540, 940), and with the margin it covers x 330 to 750
// and y 930 to 1150, well inside the screen.
TEST(BubblePlacement, ATailTouchesTheAnchorUnlessTheBubbleIsSlidInsideTheSpace) {
    const Rect screen{0, 0, 1080, 1920};
    const Rect margin{-10, -10, 20, 20};
    const Vec2 size{400, 200};
    const Vec2 pivot{0.5f, 0};
    const Vec2 tail{0, -40};

    const BubblePlacement middle = PlaceBubble({540, 900}, size, pivot, tail, margin, 1, screen);
    EXPECT_FALSE(middle.Clamped);
    EXPECT_EQ(middle.Rect.Origin() + middle.Rect._tailOffset, Vec2(540, 900)) << "the tip is on the anchor";

    // The tail's offset shrinks with the scale: at 0.5 the origin is 20 above the anchor instead
    // of 40, which keeps the tip in place during the growing.
    const BubblePlacement half = PlaceBubble({540, 900}, size, pivot, tail, margin, 0.5f, screen);
    EXPECT_EQ(half.Rect._contentRect.Size(), size * 0.5f);
    EXPECT_EQ(half.Rect.Origin() + half.Rect._tailOffset, Vec2(540, 900)) << "while it grows too";

    // In the open the full rectangle would reach x = 1050 + 210 = 1260. It slides towards the
    // screen's centre until its own centre is at x = 870, and since it follows a line, y falls as
    // well, from 1340 to about 1206.
    const BubblePlacement edge = PlaceBubble({1050, 1200}, size, pivot, tail, margin, 1, screen);
    ASSERT_TRUE(edge.Clamped);
    const Rect full = edge.Rect.FullRect();
    EXPECT_NEAR(full.Max().x, 1080, 0.01f) << "it slides in until it touches the edge";
    EXPECT_EQ(full.Size(), middle.Rect.FullRect().Size());
    // The huge space never clamps, so this gives the centre that the bubble would have had.
    const Vec2 wanted =
        PlaceBubble({1050, 1200}, size, pivot, tail, margin, 1, {-1e6f, -1e6f, 2e6f, 2e6f}).Rect.FullRect().Center();
    const Vec2 toWanted = glm::normalize(wanted - screen.Center());
    const Vec2 toPlaced = glm::normalize(full.Center() - screen.Center());
    EXPECT_NEAR(glm::dot(toWanted, toPlaced), 1, 1e-4) << "along the line from the centre";

    // A rectangle that already fits gives no result. It also sits on the centre, where there would
    // be no direction to slide in.
    EXPECT_FALSE(ClampQuadratic(screen, Rect::FromCenter(screen.Center(), {100, 100})));
}

// Near a side, a bubble slides in sideways and its tail moves the other way along its lower edge, so that its tip stays
// on the head, as far as the tail reaches; past that, or where the top is in the way, the bubble is clamped as before.
TEST(BubblePlacement, ATailFollowsTheAnchorAlongTheBubblesEdgeAsFarAsItReaches) {
    const Rect screen{0, 0, 1080, 1920};
    const Rect margin{-10, -10, 20, 20};
    const Vec2 size{400, 200};
    const Vec2 pivot{0.5f, 0};
    const Vec2 tail{0, -40};
    struct Case {
        Vec2 Anchor;
        float Reach;
        float Scale;
        bool Clamped;
        float Shift;
    };
    // The full width is 420, so at x = 960 the bubble would end at 1170, 90 past the edge, and the
    // tail shifts by 90. At half scale the margin shrinks too: 1040 + 105 = 1145 gives 65. A reach
    // of 60 is less than 90, and at y = 1850 the top would be at 2100, so those two are clamped
    // with no shift.
    for (const Case& c : {Case{{960, 900}, 150, 1, false, 90}, Case{{120, 900}, 150, 1, false, -90},
                          Case{{1040, 900}, 150, 0.5f, false, 65}, Case{{960, 900}, 60, 1, true, 0},
                          Case{{960, 1850}, 150, 1, true, 0}, Case{{540, 900}, 150, 1, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.Anchor.x << "," << c.Anchor.y << " reach " << c.Reach << " at "
                                        << c.Scale);
        const BubblePlacement placed = PlaceBubble(c.Anchor, size, pivot, tail, margin, c.Scale, screen, c.Reach);
        EXPECT_EQ(placed.Clamped, c.Clamped);
        EXPECT_NEAR(placed.TailShift, c.Shift, 0.01f);
        // A clamped bubble gives up the tip's place on the anchor, so the checks below do not
        // apply to it.
        if (c.Clamped)
            continue;
        EXPECT_NEAR(glm::distance(placed.Rect.Origin() + placed.Rect._tailOffset, c.Anchor), 0, 0.01f)
            << "the tip is on the anchor";
        const Rect full = placed.Rect.FullRect();
        EXPECT_TRUE(full.X >= -0.01f && full.Max().x <= 1080.01f) << "inside the screen";
        EXPECT_NEAR(
            full.Y,
            PlaceBubble(c.Anchor, size, pivot, tail, margin, c.Scale, {-1e6f, -1e6f, 2e6f, 2e6f}).Rect.FullRect().Y,
            0.01f)
            << "at the height it would have in the open";
    }
}

}
}
