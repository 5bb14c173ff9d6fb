/*
 * Walks two characters past each other on a small rail mesh and checks that they end on each
 * other's starting places, at six screen sizes. Open writes the mesh and the scene into an overlay
 * folder, starts the driver without the game and builds the scene from its template. Pictures are
 * taken standing, walking and arrived, and the scene is destroyed before the next size begins.
 */
#include "engine/render/bitmap.h"
#include "kits/storyteller/footsteps.h"
#include "runtime/files.h"
#include "support/scenario.h"

namespace Pelagrin {
namespace {

using namespace Game::Components::Character;

/// Orrick and Mira on the harbour's boardwalk. Set PELAGRIN_SHOTS to a folder to keep the pictures.
const char* const Harbour = R"({"name": "Harbour", "children": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -10], "Camera": {"size": 4.2, "background": "sky"}},
    {"name": "Town", "position": [0, 3, 5], "scale": 0.5,
     "SpriteRenderer": {"sprite": "backgrounds/harbour_village/base", "order": -10}},
    {"name": "Boards", "position": [0, -0.3, 1], "SpriteRenderer": {"sprite": "ui/kit/white", "size": [16, 1.6],
     "color": "#e9c48e", "order": -5}},
    {"name": "Orrick", "position": [-1.3, 0, 0], "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick",
     "skins": ["keeper"]}, "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_railMeshAsset": "rails",
     "m_defaultPose": "stand", "m_defaultBreath": "calm"}, "CharacterAnimator": {},
     "FootstepController": {"m_surfaces": [{"m_edgeType": "sand", "m_color": ["#b8874f", 0.8]}]}},
    {"name": "Mira", "position": [1.3, 0, -0.1], "SkeletonAnimation": {"skeleton": "story/characters/mira/mira",
     "skins": ["raincoat"]}, "CharacterComponent": {"m_dataAsset": "story/characters/mira/mira", "m_railMeshAsset": "rails",
     "m_defaultPose": "stand", "m_defaultBreath": "calm"}, "CharacterAnimator": {},
     "FootstepController": {"m_surfaces": [{"m_edgeType": "sand", "m_color": ["#b8874f", 0.8]}]}}]})";

// Three vertices make one path: Lamp at x -1.3, an unnamed middle one raised by 0.25, and Jetty at
// x 1.3. The edges are listed from Lamp to Jetty only, yet Mira walks them the other way.
const char* const Rails = R"({"$type": "RailMeshAsset", "m_data": {
    "m_edgeTypes": [{"m_name": "sand"}],
    "m_vertices": [
        {"m_position": [-1.3, 0, 0], "m_outgoingEdges": [{"m_destination": 1, "m_edgeType": 0}]},
        {"m_position": [0, 0.25, 0], "m_intermediate": true, "m_outgoingEdges": [{"m_destination": 2, "m_edgeType": 0}]},
        {"m_position": [1.3, 0, 0]}],
    "m_namedVertices": [{"m_name": "Lamp", "m_index": 0}, {"m_name": "Jetty", "m_index": 2}]}})";

class CharactersScenario : public Scenario {
protected:
    // The files must be written before Start, as the scene names them: "rails" for the mesh,
    // "harbour" for the template. The handles are looked up last, after two frames with the scene
    // active.
    void Open(Vec2Int size) {
        Files::WriteText(_overlay.Path() / "rails.config.json", Rails);
        Files::WriteText(_overlay.Path() / "harbour.template.json", Harbour);
        Start({.Start = DriverOptions::Program::Nothing, .Overlay = _overlay.Path(), .Size = size});
        _scene = Template::Load("harbour").Instantiate();
        _scene->SetActive(true);
        _driver->RunFrames(2);
        _orrick = _scene->Find("Orrick")->GetComponent<CharacterComponent>();
        _mira = _scene->Find("Mira")->GetComponent<CharacterComponent>();
    }

    // Without PELAGRIN_SHOTS the picture goes to the temporary folder. It is read back in either
    // case, so a file that does not decode fails the test.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("PELAGRIN_SHOTS");
        const std::filesystem::path file = (folder ? std::filesystem::path(folder) : _overlay.Path()) / (name + ".png");
        Do("shot " + file.string());
        EXPECT_GT(Bitmap::ReadPng(file.string()).Width, 0);
    }

    // Vertices come from Orrick's mesh and are given to Mira's pathfinder as well; both characters
    // name the same rails asset.
    Vertex* At(const char* name) const { return _orrick->GetRailMesh()->FindVertex(name); }

    Files::TemporaryFolder _overlay;
    Handle<Node> _scene;
    Handle<CharacterComponent> _orrick;
    Handle<CharacterComponent> _mira;
};

TEST_F(CharactersScenario, TwoCharactersWalkPastEachOtherAndStopOnTheirVertices) {
    for (const Vec2Int& size : {Vec2Int(540, 960), Vec2Int(540, 1260), Vec2Int(768, 1024), Vec2Int(720, 1280),
                                Vec2Int(540, 1200), Vec2Int(1080, 2400)}) {
        // The heights in the list all differ, so the height alone tells which size failed.
        SCOPED_TRACE(size.y);
        // Ends the program of the previous size before Open starts another.
        _driver.reset();
        Open(size);
        const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
        _mira->SetEmotion("happy");
        Do("wait 0.5");
        Shot("characters_standing_" + tag);

        const Ref<FollowPathBehaviour> there =
            SetFollowPathBehaviour(*_orrick, _orrick->Pathfinder().Search(At("Lamp"), At("Jetty")));
        const Ref<FollowPathBehaviour> back =
            SetFollowPathBehaviour(*_mira, _mira->Pathfinder().Search(At("Jetty"), At("Lamp")));
        // The tasks are kept so that the test can ask later whether both walks have finished.
        Task<> orrickDone = FinishWalk(there);
        Task<> miraDone = FinishWalk(back);
        _orrick->Animator().SetExpression({{}, {}, {Vec2(1, 0), 1}}, std::nullopt);
        Do("wait 0.8");
        Shot("characters_walking_" + tag);

        // 0.8 s have already passed, so this ends half a second after the longer walk: for an exit
        // time of 3 s, 0.8 + 2.7 = 3.5.
        Do("wait " + std::to_string(std::max(there->ExitTime().value(), back->ExitTime().value()) - 0.3));
        EXPECT_TRUE(orrickDone.IsDone() && miraDone.IsDone());
        EXPECT_EQ(_orrick->CurrentVertex, At("Jetty"));
        EXPECT_NEAR(_orrick->GetNode().Position().x, 1.3f, 1e-4);
        EXPECT_NEAR(_mira->GetNode().Position().x, -1.3f, 1e-4);
        _orrick->SetEmotion("surprised");
        _mira->SetEmotion("sad");
        _orrick->Speak(1);
        Do("wait 0.6");
        Shot("characters_arrived_" + tag);
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        _scene->DestroyNow();
    }
}

}
}
