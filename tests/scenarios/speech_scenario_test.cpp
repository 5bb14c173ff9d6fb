/*
 * Plays a short two-speaker cutscene through the speech bubble system and checks it from outside:
 * bubble states, the director's play state, where the tail's tip is drawn, and saved pictures. The
 * scene and its rail mesh are JSON text written to a temporary folder that the driver mounts as an
 * overlay, so they load by name like other assets. The fixture's Open builds driver, speech
 * system, container and scene in that order, and Close takes the last three down again. One test
 * goes through the whole conversation at several screen sizes; the other makes a single view by
 * hand and measures its skeleton tail while scale, stretch and speaker change.
 */
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/scene/scenes.h"
#include "engine/timeline/playable_director.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/bubbles/speech_view.h"
#include "kits/speech_fakes.h"
#include "platform/string_table.h"
#include "runtime/container.h"
#include "runtime/files.h"
#include "scenarios/tail_tip.h"
#include "support/scenario.h"

namespace Pelagrin {
namespace {

using namespace Game::Components::Bubbles;
using namespace Game::Components::Bubbles::Cutscene;

/// Orrick and Mira on the harbour's boardwalk talk on a timeline: Orrick's first line and Mira's answer wait to be
/// closed, Orrick's warning goes with its clip. Set PELAGRIN_SHOTS to a folder to keep the pictures.
const char* const Harbour = R"({"name": "Harbour", "CutsceneSpeech": {},
    "PlayableDirector": {"Timeline": {"length": 3, "tracks": [
        {"$type": "CharacterTrack", "bind": "Orrick", "m_trackType": "Speech", "clips": [
            {"start": 0.1, "duration": 0.4, "asset": {"$type": "SpeechClip", "m_lineId": "story/speech/test_01",
             "m_audioClip": "voice_orrick_01"}},
            {"start": 1, "duration": 1.5, "asset": {"$type": "SpeechClip", "m_lineId": "story/speech/test_03",
             "m_audioClip": "voice_orrick_02", "m_onClipEnd": "HaltSpeech"}}]},
        {"$type": "CharacterTrack", "bind": "Mira", "m_trackType": "Speech", "clips": [
            {"start": 0.5, "duration": 0.4, "asset": {"$type": "SpeechClip", "m_lineId": "story/speech/test_02",
             "m_audioClip": "voice_mira_01"}}]}]}},
    "children": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -10], "Camera": {"size": 4.2, "background": "sky"}},
    {"name": "Town", "position": [0, 3, 5], "scale": 0.5,
     "SpriteRenderer": {"sprite": "backgrounds/harbour_village/base", "order": -10}},
    {"name": "Boards", "position": [0, -0.3, 1], "SpriteRenderer": {"sprite": "ui/kit/white", "size": [16, 1.6],
     "color": "#e9c48e", "order": -5}},
    {"name": "Orrick", "position": [-1.3, 0, 0], "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick",
     "skins": ["keeper"]}, "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_railMeshAsset": "rails",
     "m_defaultPose": "stand", "m_defaultBreath": "calm"}, "CharacterAnimator": {}},
    {"name": "Mira", "position": [1.3, 0, -0.1], "SkeletonAnimation": {"skeleton": "story/characters/mira/mira",
     "skins": ["raincoat"]}, "CharacterComponent": {"m_dataAsset": "story/characters/mira/mira", "m_railMeshAsset": "rails",
     "m_defaultPose": "stand", "m_defaultBreath": "calm"}, "CharacterAnimator": {}}]})";

// The scene's characters ask for this asset as "rails", which is the name of the file Open writes
// it to. Each named vertex points into m_vertices by index: Lamp is 0, at x -1.3 where Orrick
// stands, and Jetty is 1, at x 1.3 where Mira stands. There are no edges.
const char* const Rails = R"({"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [],
    "m_vertices": [{"m_position": [-1.3, 0, 0]}, {"m_position": [1.3, 0, 0]}],
    "m_namedVertices": [{"m_name": "Lamp", "m_index": 0}, {"m_name": "Jetty", "m_index": 1}]}})";

/// The game's English strings.
class Strings final : public Core::Services::ILocalization {
public:
    // A key missing from the table gives an empty string, not an error, so a mistyped line id
    // would show up here as a bubble without text.
    std::string Localize(std::string_view key) const override { return _table.Find(key).value_or(""); }
    Platform::SystemLanguage GetLanguageEnum() const override { return Platform::SystemLanguage::English; }

private:
    Platform::StringTable _table = Platform::StringTable::Load(Platform::SystemLanguage::English);
};

// Open and Close must be paired, because the members below are filled by the one and torn down by
// the other. A test may go through the pair more than once, as the loop over screen sizes does.
class SpeechScenario : public Scenario {
protected:
    // The two files have to be on disk before the scene is loaded by name, and the listener has to
    // be bound before Instantiate, which is handed the container. The cutscene does not start
    // here: the test calls Play itself, so its waits count from a known moment.
    void Open(Vec2Int size) {
        Files::WriteText(_overlay.Path() / "rails.config.json", Rails);
        Files::WriteText(_overlay.Path() / "harbour.template.json", Harbour);
        Start({.Start = DriverOptions::Program::Nothing, .Overlay = _overlay.Path(), .Size = size});
        // A new counter for each opening, so that a test can expect exactly one voice whatever an
        // earlier pass played.
        _sounds = Make<Game::Components::Bubbles::Testing::FakeSounds>();
        _system = Make<SpeechSystem>(Make<BubbleViewFactory>(), Make<Strings>(), _sounds);
        _container = Container::CreateRoot();
        _container->BindInstance(Make<SpeechListener>(_system, nullptr));
        _scene = Template::Load("harbour").Instantiate(nullptr, _container);
        _scene->SetActive(true);
        _driver->RunFrames(2);
        _director = _scene->GetComponent<PlayableDirector>();
    }
    // The speech system goes first, while the scene its bubbles belong to still exists. The last
    // two frames run with everything already disposed, so work left over for a later frame happens
    // before the test moves on.
    void Close() {
        _system->Dispose();
        _scene->DestroyNow();
        _container->Dispose();
        _driver->RunFrames(2);
    }

    // Without PELAGRIN_SHOTS the picture goes to the temporary folder. It is read back in either
    // case, so a shot that wrote no readable picture fails the test even when nobody keeps the
    // files.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("PELAGRIN_SHOTS");
        const std::filesystem::path file = (folder ? std::filesystem::path(folder) : _overlay.Path()) / (name + ".png");
        Do("shot " + file.string());
        EXPECT_GT(Bitmap::ReadPng(file.string()).Width, 0);
    }

    // Null means that no active bubble carries the line. The tests use this both ways: to get hold
    // of a bubble that should be up and to show that one has gone.
    Ref<ISpeechBubble> Bubble(std::string_view line) const {
        for (const Ref<ISpeechBubble>& bubble : _system->GetAllActiveBubbles())
            if (bubble->LineId() == line)
                return bubble;
        return nullptr;
    }
    // The pointers are raw and do not keep a view alive. Ask again after running time, as the
    // tests do, since a bubble may have closed and another opened meanwhile.
    static std::vector<SpeechView*> Views() {
        std::vector<SpeechView*> views;
        for (const Handle<SpeechView>& view : Scenes::FindAll<SpeechView>())
            views.push_back(view.Get());
        return views;
    }

    Files::TemporaryFolder _overlay;
    Ref<Game::Components::Bubbles::Testing::FakeSounds> _sounds =
        Make<Game::Components::Bubbles::Testing::FakeSounds>();
    Ref<SpeechSystem> _system;
    Ref<Container> _container;
    Handle<Node> _scene;
    Handle<PlayableDirector> _director;
};

TEST_F(SpeechScenario, OrrickAndMiraTalkInBubblesThatPointAtTheirHeadsAndWaitForTaps) {
    for (const Vec2Int& size : {Vec2Int(540, 960), Vec2Int(540, 1260), Vec2Int(768, 1024), Vec2Int(720, 1280),
                                Vec2Int(540, 1200), Vec2Int(1080, 2400)}) {
        SCOPED_TRACE(size.y);
        // Open starts a driver for each size, so the one from the pass before is let go first.
        _driver.reset();
        Open(size);
        const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
        _director->Play();
        // Orrick's first clip runs from 0.1 to 0.5 and Mira's begins at 0.5. At 0.6 his line is
        // still being spoken and only one voice has played, so her clip has not been let in.
        Do("wait 0.6");
        const Ref<ISpeechBubble> first = Bubble("story/speech/test_01");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Status(), BubbleStatus::Speaking);
        EXPECT_EQ(_sounds->Voices, 1) << "Orrick's voice";
        Shot("speech_revealing_" + tag);

        // By now 1.9 seconds have gone by, past the starts of both later clips. A single view on
        // screen therefore shows that the timeline really stands still.
        Do("wait 1.3");
        EXPECT_EQ(first->Status(), BubbleStatus::Waiting);
        EXPECT_EQ(_director->State(), PlayState::Paused) << "the cutscene waits for the bubble";
        ASSERT_EQ(Views().size(), 1u);
        SpeechView& view = *Views()[0];
        EXPECT_EQ(view.m_text->GetText(), "The lamp went out again in the night, Mira.");
        Shot("speech_waiting_" + tag);

        // What a tap does depends on the bubble's state. Here the bubble is waiting, so the tap
        // closes it and the timeline goes on. The next tap lands while Mira is still speaking and
        // only completes her line, and it takes a third to close hers.
        Do("tap " + std::to_string(size.x / 2) + " " + std::to_string(size.y / 4));
        Do("wait 0.6");
        const Ref<ISpeechBubble> answer = Bubble("story/speech/test_02");
        ASSERT_TRUE(answer) << "Mira answers once the first bubble is closed";
        Do("tap " + std::to_string(size.x / 2) + " " + std::to_string(size.y / 4));
        EXPECT_EQ(answer->Status(), BubbleStatus::Waiting) << "one tap shows the whole line";
        Do("wait 0.2");
        Shot("speech_answer_" + tag);
        Do("tap " + std::to_string(size.x / 2) + " " + std::to_string(size.y / 4));
        Do("wait 0.5");
        EXPECT_FALSE(Bubble("story/speech/test_02"));
        EXPECT_EQ(_director->State(), PlayState::Playing);

        // Near the edge the tail's tip swings toward Orrick's side of the screen, and the bubble slides in while its
        // tail moves along its edge to stay on his head; with his head past the edge the tail cannot follow, and the
        // bubble drops it.
        const float halfWidth = 4.2f * static_cast<float>(size.x) / static_cast<float>(size.y);
        // The camera shows 4.2 units above and below its middle, so half the width is 4.2 times
        // the aspect: 2.3625 at 540 by 960. Orrick then stands at -1.8125, or 0.55 / 4.725 = 0.12
        // of the way across. At 540 by 1260, the narrowest shape, it is 0.15, still under the 0.2
        // tested below.
        _scene->Find("Orrick")->SetPosition(Vec3(0.55f - halfWidth, 0, 0));
        Do("wait 0.6");
        ASSERT_TRUE(Bubble("story/speech/test_03"));
        ASSERT_EQ(Views().size(), 1u);
        {
            SpeechView& near = *Views()[0];
            const auto* tail = dynamic_cast<const SpeechTailSkeleton*>(near.Tail());
            ASSERT_TRUE(tail) << "the bubble's tail is drawn by a skeleton";
            // Viewport x runs from 0 at the left edge to 1 at the right, the same range as the
            // tail's path, so the two can be compared directly.
            const float across = Camera::Main()->WorldToViewport(near.Speaker()->Head()).x;
            EXPECT_NEAR(tail->PathPosition(), across, 0.01f) << "its tip as far along as the head is across";
            EXPECT_LT(tail->PathPosition(), 0.2f);
            EXPECT_GT(tail->TailDirection().x, 0) << "aimed at the side of the head that faces the middle";
            const std::optional<Vec2> tip = DrawnTailTip(near);
            const Vec2 aim = TailAim(near);
            EXPECT_FALSE(near.IdealRect()) << "not clamped";
            EXPECT_TRUE(near.Tail()->Visible());
            ASSERT_TRUE(tip);
            EXPECT_NEAR(glm::distance(*tip, aim), 0, 3) << "the tail points at the head";
            EXPECT_GT(ScreenPointOf(near.GetNode()).x, aim.x + 20) << "from a bubble slid in";
            Shot("speech_near_edge_" + tag);
        }
        // This puts him 0.3 units outside the left edge at any of the sizes.
        _scene->Find("Orrick")->SetPosition(Vec3(-0.3f - halfWidth, 0, 0));
        Do("wait 0.1");
        EXPECT_TRUE(Views()[0]->IdealRect()) << "clamped";
        EXPECT_FALSE(Views()[0]->Tail()->Visible());
        Shot("speech_edge_" + tag);
        // The warning was up, so the timeline had passed 1 second, and 2.5 more take it beyond its
        // length of 3. No tap is sent: the bubble has to close with its clip.
        Do("wait 2.5");
        EXPECT_TRUE(_system->GetAllActiveBubbles().empty()) << "the halting clip's end closed it";
        EXPECT_EQ(_director->State(), PlayState::Stopped);
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        Close();
    }
}

/// A head at a point of the world, that says nothing.
class PointSpeaker final : public ISpeaker {
public:
    // Read afresh by each Head call, so a test moves the head by writing here and then running a
    // frame or calling Follow.
    Vec3 At;
    SpeakingScope Speak(float) override { return nullptr; }
    Vec3 Head() override { return At; }
    float HeadSize() override { return 0.4f; }
};

/// The bubble's skeleton tail as the bubble grows in from nothing toward the screen's side: its tip, carried along
/// its path toward the speaker's side, meets the speaker's head on the first frame and at every scale, and drawn
/// longer it hangs as much lower wherever along its path it stands.
TEST_F(SpeechScenario, ASkeletonTailMeetsItsSpeakersHeadAtEveryScaleAndWhereverItsTipStands) {
    Open({720, 1280});
    const Ref<PointSpeaker> speaker = Make<PointSpeaker>();
    const float halfWidth = 4.2f * 720 / 1280;
    // 0.7 of the half width right of the middle is 0.5 + 0.35 = 0.85 across the screen.
    speaker->At = Vec3(0.7f * halfWidth, 2, 0);
    BubbleViewFactory factory;
    const Ref<ISpeechView> made = factory.MakeSpeechView();
    auto& view = dynamic_cast<SpeechView&>(*made);
    auto* tail = dynamic_cast<SpeechTailSkeleton*>(view.Tail());
    ASSERT_TRUE(tail);
    view.SetContent("Up she goes! Steady as a lighthouse.");
    view.SetActive(true);
    view.SetSpeaker(speaker);
    const float across = Camera::Main()->WorldToViewport(speaker->At).x;
    EXPECT_NEAR(tail->PathPosition(), across, 0.01f) << "set from its speaker before its first frame";

    // Over Mira's head, the bubble rises on a longer tail.
    const auto unstretched = [&] { return tail->Offset() + Vec2(0, tail->Stretched()); };
    view.GetNode().SetLocalScale(1.0f);
    _driver->RunFrames(2);
    // Stretching lowers the tip, and adding the stretch back gives the offset it would have
    // without it: a y of -100 with a stretch of 40 counts as -60. This lets offsets be compared
    // even if the stretch differs from frame to frame.
    const Vec2 offset = unstretched();
    EXPECT_GT(offset.x, 20) << "the tip toward the speaker's side";
    EXPECT_GT(tail->Stretched(), 40);
    // Zero is the first frame of growing in. Nothing is drawn at that size, so only the offset is
    // checked, while 1.1 covers a bubble larger than its resting size.
    for (const float scale : {0.0f, 0.05f, 0.32f, 0.57f, 0.91f, 1.1f}) {
        SCOPED_TRACE(scale);
        view.GetNode().SetLocalScale(scale);
        _driver->RunFrames(1);
        EXPECT_NEAR(glm::distance(unstretched(), offset), 0, 0.05f) << "read alike however small the bubble";
        if (scale > 0) {
            const std::optional<Vec2> tip = DrawnTailTip(view);
            ASSERT_TRUE(tip);
            EXPECT_TRUE(tail->Visible());
            EXPECT_NEAR(glm::distance(*tip, TailAim(view)), 0, 1.5f) << "the tip on the head";
        }
    }

    // Stretched with its tip below the bubble's middle, then carried toward the path's end, where the tip hangs
    // less far: it stays as much lower than it is drawn unstretched. The leaning tail grows down its own length: its
    // picture still ends at the tip, and reaches no higher into the bubble than before, where a drawing stretched down
    // the screen would shear and lift one corner over the line.
    Skeleton& drawn = tail->m_renderer->GetSkeleton();
    const auto drawing = [&] { return PixelSpaceOf(tail->m_renderer->GetNode()).Bounds(drawn.Bounds()); };
    const auto pictureMissesTip = [&] {
        return glm::distance(drawn.FindBone("tail")->World.Point(Vec2(0, -56)), drawn.FindBone("tip")->World.Origin);
    };
    // The order matters: the stretch is set with the tip at the middle of its path and must
    // survive the second Follow, which carries the tip to 0.95. Both the offset and the bounds are
    // taken before Stretch(0), because the lambdas read the live skeleton.
    speaker->At.x = 0;
    tail->Follow();
    tail->Stretch(80);
    speaker->At.x = 0.9f * halfWidth;
    tail->Follow();
    const float stretched = tail->Offset().y + tail->Stretched();
    const Rect longer = drawing();
    EXPECT_NEAR(pictureMissesTip(), 0, 0.05f);
    // The speaker has not moved, so whatever differs from the values just taken comes from the
    // stretch alone.
    tail->Stretch(0);
    EXPECT_NEAR(stretched, tail->Offset().y, 0.05f);
    const Rect drawnShort = drawing();
    EXPECT_LE(longer.Max().y, drawnShort.Max().y + drawnShort.Height * 0.01f) << "no higher into the bubble";
    EXPECT_GT(longer.Height, drawnShort.Height * 1.5f) << "and longer below it";
    EXPECT_NEAR(pictureMissesTip(), 0, 0.05f);
    // This view was made straight from the factory and the speech system does not know it, so
    // Close would not dispose it.
    view.Dispose();
    Close();
}

}
}
