/*
 * Checks the reaction that walks a character along its rails, on a tiny scene with one character
 * and two named vertices. The fixture writes both assets into a temporary overlay, starts the
 * driver on it and builds the scene. The tests then give the animator a walk either as a state,
 * passed or still to come, or as an animation to be played.
 */
#include "game/features/story/walk_reaction.h"
#include "kits/storyteller/rail_mesh.h"
#include "runtime/files.h"
#include "support/scenario.h"

namespace Pelagrin {
namespace {

using namespace Game::Components::Character;
using Game::Features::Story::WalkReaction;
using Game::Features::Story::WalkReactionAnimator;

// Orrick stands at x = -1.3, exactly where the rails have Lamp, so he starts on that vertex.
const char* const Quay = R"({"name": "Quay", "children": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -10], "Camera": {"size": 4.2, "background": "sky"}},
    {"name": "Orrick", "position": [-1.3, 0, 0], "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick",
     "skins": ["keeper"]}, "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_railMeshAsset": "rails",
     "m_defaultPose": "stand", "m_defaultBreath": "calm"}, "CharacterAnimator": {}}]})";

// The single edge leads from Lamp to Jetty, 2.6 units to the right. Jetty has no edge of its own,
// so walks in these tests go that way only.
const char* const Rails = R"({"$type": "RailMeshAsset", "m_data": {
    "m_edgeTypes": [{"m_name": "sand"}],
    "m_vertices": [
        {"m_position": [-1.3, 0, 0], "m_outgoingEdges": [{"m_destination": 1, "m_edgeType": 0}]},
        {"m_position": [1.3, 0, 0]}],
    "m_namedVertices": [{"m_name": "Lamp", "m_index": 0}, {"m_name": "Jetty", "m_index": 1}]}})";

class StoryWalk : public Scenario {
protected:
    StoryWalk() {
        // Both files have to exist before Start, which is given the overlay's path. Their names
        // are what "rails" in the scene and Load("quay") refer to.
        Files::WriteText(_overlay.Path() / "rails.config.json", Rails);
        Files::WriteText(_overlay.Path() / "quay.template.json", Quay);
        Start({.Start = DriverOptions::Program::Nothing, .Overlay = _overlay.Path()});
        _scene = Template::Load("quay").Instantiate();
        _scene->SetActive(true);
        _driver->RunFrames(2);
        _orrick = _scene->Find("Orrick")->GetComponent<CharacterComponent>();
    }
    // Runs before the members and the base class are torn down, so the scene goes while the driver
    // and the overlay are still there.
    ~StoryWalk() override { _scene->DestroyNow(); }

    Ref<WalkReaction> WalkTo(const char* vertex) const { return Make<WalkReaction>(_orrick, vertex); }
    float X() const { return _orrick->GetNode().Position().x; }

    Files::TemporaryFolder _overlay;
    Handle<Node> _scene;
    Handle<CharacterComponent> _orrick;
    Ref<Vantrel::Building::IReactionAnimator> _animator = Make<WalkReactionAnimator>();
};

TEST_F(StoryWalk, AWalkStillToComeLeavesTheCharacterAndAPassedOnePutsItOnItsDestination) {
    _animator->SetState(WalkTo("Jetty"), false);
    _driver->RunFrames(3);
    EXPECT_NEAR(X(), -1.3f, 1e-4);
    EXPECT_EQ(_orrick->CurrentVertex, _orrick->GetRailMesh()->FindVertex("Lamp"));

    // The flag tells whether the walk lies in the past: true places the character at x = 1.3 at
    // once, without walking, and updates its current vertex as well.
    _animator->SetState(WalkTo("Jetty"), true);
    _driver->RunFrames(3);
    EXPECT_NEAR(X(), 1.3f, 1e-4);
    EXPECT_EQ(_orrick->CurrentVertex, _orrick->GetRailMesh()->FindVertex("Jetty"));
}

TEST_F(StoryWalk, AWalkEndsWhenTheCharacterArrivesAndAnUnknownVertexIsNamed) {
    const Task<> walk = _animator->Animate(WalkTo("Jetty"), {});
    // Long enough to have set off and too short to have arrived, so the task must still be open
    // and x already past -1.3.
    Do("wait 0.3");
    EXPECT_FALSE(walk.IsDone());
    EXPECT_GT(X(), -1.3f);
    for (int frame = 0; frame < 600 && !walk.IsDone(); ++frame)
        _driver->RunFrames(1);
    ASSERT_EQ(walk.Status(), TaskStatus::Succeeded);
    EXPECT_NEAR(X(), 1.3f, 1e-4);

    try {
        // SetState throws straight away, while Animate further down returns a task that throws
        // when its result is asked for.
        _animator->SetState(WalkTo("Nowhere"), true);
        ADD_FAILURE() << "An unknown vertex must be named.";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "Cannot find vertex named Nowhere");
    }
    {
        const Task<> lost = _animator->Animate(WalkTo("Nowhere"), {});
        EXPECT_THROW(lost.Result(), std::runtime_error);
    }
    // The lost task has gone out of scope by now, so an error reported at its end is taken here
    // too.
    _driver->TakeErrors();
}

}
}

namespace Pelagrin {
namespace {

// A stage left while its quest opens takes its people with its scene: a walk still due finds no one, and passes.
TEST_F(StoryWalk, AWalkOfACharacterWhoseStageHasGoneDoesNothing) {
    // Made while the character still exists, so the reaction holds a handle that loses its target
    // in the next line.
    const Ref<WalkReaction> walk = WalkTo("Jetty");
    _orrick->GetNode().DestroyNow();
    _driver->RunFrames(1);
    const Task<> played = _animator->Animate(walk, {});
    // No frame runs between the call and this check: the task has to come back already finished,
    // and as a success.
    EXPECT_EQ(played.Status(), TaskStatus::Succeeded);
    _animator->SetState(walk, true);
}

}
}
