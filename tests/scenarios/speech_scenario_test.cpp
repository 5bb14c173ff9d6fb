#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/scene/scenes.h"
#include "engine/timeline/playable_director.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/bubbles/speech_view.h"
#include "kits/speech_fakes.h"
#include "platform/string_table.h"
#include "runtime/container.h"
#include "runtime/files.h"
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

const char* const Rails = R"({"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [],
    "m_vertices": [{"m_position": [-1.3, 0, 0]}, {"m_position": [1.3, 0, 0]}],
    "m_namedVertices": [{"m_name": "Lamp", "m_index": 0}, {"m_name": "Jetty", "m_index": 1}]}})";

/// The game's English strings.
class Strings final : public Core::Services::ILocalization {
public:
    std::string Localize(std::string_view key) const override { return _table.Find(key).value_or(""); }
    Platform::SystemLanguage GetLanguageEnum() const override { return Platform::SystemLanguage::English; }

private:
    Platform::StringTable _table = Platform::StringTable::Load(Platform::SystemLanguage::English);
};

class SpeechScenario : public Scenario {
protected:
    void Open(Vec2Int size) {
        Files::WriteText(_overlay.Path() / "rails.config.json", Rails);
        Files::WriteText(_overlay.Path() / "harbour.template.json", Harbour);
        Start({.Start = DriverOptions::Program::Nothing, .Overlay = _overlay.Path(), .Size = size});
        _sounds = Make<Game::Components::Bubbles::Testing::FakeSounds>();
        _system = Make<SpeechSystem>(Make<BubbleViewFactory>(), Make<Strings>(), _sounds);
        _container = Container::CreateRoot();
        _container->BindInstance(Make<SpeechListener>(_system, nullptr));
        _scene = Template::Load("harbour").Instantiate(nullptr, _container);
        _scene->SetActive(true);
        _driver->RunFrames(2);
        _director = _scene->GetComponent<PlayableDirector>();
    }
    void Close() {
        _system->Dispose();
        _scene->DestroyNow();
        _container->Dispose();
        _driver->RunFrames(2);
    }

    void Shot(const std::string& name) {
        const char* folder = std::getenv("PELAGRIN_SHOTS");
        const std::filesystem::path file = (folder ? std::filesystem::path(folder) : _overlay.Path()) / (name + ".png");
        Do("shot " + file.string());
        EXPECT_GT(Bitmap::ReadPng(file.string()).Width, 0);
    }

    Ref<ISpeechBubble> Bubble(std::string_view line) const {
        for (const Ref<ISpeechBubble>& bubble : _system->GetAllActiveBubbles())
            if (bubble->LineId() == line)
                return bubble;
        return nullptr;
    }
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
        _driver.reset();
        Open(size);
        const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
        _director->Play();
        Do("wait 0.6");
        const Ref<ISpeechBubble> first = Bubble("story/speech/test_01");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Status(), BubbleStatus::Speaking);
        EXPECT_EQ(_sounds->Voices, 1) << "Orrick's voice";
        Shot("speech_revealing_" + tag);

        Do("wait 1.3");
        EXPECT_EQ(first->Status(), BubbleStatus::Waiting);
        EXPECT_EQ(_director->State(), PlayState::Paused) << "the cutscene waits for the bubble";
        ASSERT_EQ(Views().size(), 1u);
        SpeechView& view = *Views()[0];
        EXPECT_EQ(view.m_text->GetText(), "The lamp went out again in the night, Mira.");
        Shot("speech_waiting_" + tag);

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

        // Near the edge the bubble slides in and its tail moves along its edge to stay on Orrick's head; at the very
        // edge the tail cannot follow, and the bubble drops it.
        const float halfWidth = 4.2f * static_cast<float>(size.x) / static_cast<float>(size.y);
        _scene->Find("Orrick")->SetPosition(Vec3(0.55f - halfWidth, 0, 0));
        Do("wait 0.6");
        ASSERT_TRUE(Bubble("story/speech/test_03"));
        ASSERT_EQ(Views().size(), 1u);
        {
            SpeechView& near = *Views()[0];
            const Node& tail = dynamic_cast<const Component*>(near.Tail())->GetNode();
            const Rect drawn = tail.WorldRect();
            const Vec2 tip = WorldToScreen(tail, Vec3(drawn.Center().x, drawn.Y, 0));
            const Vec2 head =
                Camera::Main()->WorldToScreen(near.Speaker()->Head() + Vec3(0, near.Speaker()->HeadSize(), 0));
            EXPECT_FALSE(near.IdealRect()) << "not clamped";
            EXPECT_TRUE(near.Tail()->Visible());
            EXPECT_NEAR(tip.x, head.x, 2) << "the tail points at the head";
            EXPECT_GT(ScreenPointOf(near.GetNode()).x, head.x + 20) << "from a bubble slid in";
            Shot("speech_near_edge_" + tag);
        }
        _scene->Find("Orrick")->SetPosition(Vec3(0.05f - halfWidth, 0, 0));
        Do("wait 0.1");
        EXPECT_TRUE(Views()[0]->IdealRect()) << "clamped";
        EXPECT_FALSE(Views()[0]->Tail()->Visible());
        Shot("speech_edge_" + tag);
        Do("wait 2.5");
        EXPECT_TRUE(_system->GetAllActiveBubbles().empty()) << "the halting clip's end closed it";
        EXPECT_EQ(_director->State(), PlayState::Stopped);
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        Close();
    }
}

}
}
