/*
 * Puts a rigged character on a small rail mesh and checks walking, footprints, breath, face, head
 * and gait through real asset data. A behaviour set on the character drives it until another
 * replaces it, and the tests step time between the two. Walks begin with a path search between
 * named vertices, which becomes a path animation of timed steps; waiting for a walk to finish
 * hands the character over to an idle. The last two suites feed in broken definitions and expect
 * errors that name the place, while a scene built on them keeps playing.
 */
#include "engine/particles/particle_system.h"
#include "kits/storyteller/footsteps.h"
#include "kits/storyteller/head_controller.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Components::Character {
namespace {

/// Orrick on a walk of three vertices: Door (0, 0), a corner (2, 0.5) and Pier (4, 0). Lengths are world units.
const char* const Stage = R"({"name": "Orrick",
    "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]},
    "CharacterComponent": {"m_dataAsset": "story/characters/orrick/orrick", "m_defaultPose": "stand",
        "m_defaultBreath": "calm", "m_railMeshAsset": {"$type": "RailMeshAsset", "m_data": {
            "m_edgeTypes": [{"m_name": "sand"}],
            "m_vertices": [{"m_position": [0, 0, 0], "m_outgoingEdges": [{"m_destination": 1, "m_edgeType": 0}]},
                           {"m_position": [2, 0.5, 0], "m_intermediate": true,
                            "m_outgoingEdges": [{"m_destination": 2, "m_edgeType": 0}]},
                           {"m_position": [4, 0, 0]}],
            "m_namedVertices": [{"m_name": "Door", "m_index": 0}, {"m_name": "Pier", "m_index": 2}]}}},
    "CharacterAnimator": {}, "FootstepController": {"m_surfaces": [{"m_edgeType": "sand", "m_color": "#c9a06a"}]}})";

// Each test starts with the character standing at Door. The frame run in the constructor comes
// before any test touches the character.
class CharacterTest : public EngineFixture {
protected:
    CharacterTest() {
        _node = Build(Stage);
        _character = _node->GetComponent<CharacterComponent>();
        RunFrames(1);
    }

    Vertex* At(const char* name) const { return _character->GetRailMesh()->FindVertex(name); }
    // The main entry need not be the stronger half of a blend: an edge going mostly right with a
    // little up has walk_up as main and walk_right mixed in.
    TrackEntry* Stride() const { return _character->Animator().GetCurrentAnimation().Main.Get(); }
    Vec3 BonePlace(const char* bone) { return _character->Animator().Skeleton().BonePosition(bone); }

    Handle<Node> _node;
    Handle<CharacterComponent> _character;
};

TEST_F(CharacterTest, StartsStridesThroughACornerAndStopsOnTheNamedVertex) {
    EXPECT_EQ(_character->CurrentVertex, At("Door"));
    const Path path = _character->Pathfinder().Search(At("Door"), At("Pier"));
    // Length counts edges, not vertices: Door to corner and corner to Pier. The asserted sizes
    // guard the indexing below.
    ASSERT_EQ(path.Length(), 2u);
    const Ref<FollowPathBehaviour> walk = SetFollowPathBehaviour(*_character, path);
    const auto& steps = walk->PathAnimation()->Steps();
    ASSERT_EQ(steps.size(), 4u) << "start, a stride on each edge, stop";
    // The first edge goes 2 right for 0.5 up, so the sideways animation, held in Mixin, gets the
    // larger share.
    EXPECT_EQ(steps[0].Animation.Animation.Mixin->Name, "walk_right_start") << "mostly right, a little up";
    EXPECT_GT(steps[0].Animation.Animation.Blend, 0.8f);
    EXPECT_EQ(steps[2].Animation.AnimationStart, steps[1].Duration) << "the second stride runs on from the first";

    // Halfway through the first stride, still on the edge that rises.
    Wait(steps[0].Duration + steps[1].Duration * 0.5f);
    EXPECT_EQ(Stride()->Name(), "walk_up") << "blended with walk_right";
    // One stride's duration later the character is on the second edge, which falls, so the blend
    // now pairs walk_right with walk_down. The track time exceeds the first stride's duration only
    // if the animation was not restarted at the corner.
    Wait(steps[1].Duration);
    EXPECT_GT(Stride()->TrackTime, steps[1].Duration) << "past the corner the stride runs on, not from its start";
    EXPECT_EQ(Stride()->Name(), "walk_right") << "blended with walk_down";
    // CurrentVertex is where the walk leads, already Pier before the character gets there. Do not
    // read it as the place where the character stands.
    EXPECT_EQ(_character->CurrentVertex, At("Pier")) << "walking towards it";
    EXPECT_GT(_node->Position().x, 2);

    Task<> finished = FinishWalk(walk);
    // The whole length is waited for although part of it has passed, which leaves ample time for
    // the handover to the idle.
    Wait(walk->ExitTime().value() + 0.5);
    EXPECT_TRUE(finished.IsDone());
    EXPECT_TRUE(_character->Behaviour().As<IdlePoseBehaviour>()) << "the walk handed over to an idle";
    EXPECT_NEAR(_node->Position().x, 4, 1e-4);
    EXPECT_NEAR(_node->Position().y, 0, 1e-4);
    EXPECT_EQ(_character->CurrentVertex, At("Pier"));
}

TEST_F(CharacterTest, StepsLeaveFootprintsThatAreGoneAfterASecond) {
    SetFollowPathBehaviour(*_character, _character->Pathfinder().Search(At("Door"), At("Pier")));
    Wait(1.2);
    FootstepController& steps = *_node->GetComponent<FootstepController>();
    EXPECT_GE(steps.VisibleCount(), 2);
    // The walk has to stop first, or new steps would leave new prints during the wait. With no
    // vertex given, the idle is not tied to a named place.
    SetIdleBehaviour(*_character, "stand", nullptr, Facing::Any);
    Wait(1.05);
    EXPECT_EQ(steps.VisibleCount(), 0);
}

TEST_F(CharacterTest, BreathShowsAtTheMouthForAsLongAsTheExhaleAsks) {
    // PlayOnAwake is off, so particles can come only from the exhale.
    const Handle<Node> puff =
        Build(R"({"name": "Puff", "ParticleSystem": {"Sprite": "ui/kit/puff", "PlayOnAwake": false,
        "Rate": 20, "Lifetime": 0.5}})");
    ExhaleParticles& breath = *_node->AddComponent<ExhaleParticles>();
    breath.m_character = _character;
    breath.m_particles = puff->GetComponent<ParticleSystem>();
    // 1.9 s lies inside the exhale, which runs from 1.8 to 2.6 s. The next wait leads to 2.7 s,
    // just past it.
    Wait(1.9);
    EXPECT_TRUE(breath.m_particles->IsEmitting()) << "the calm breath exhales at 1.8 s for 0.8 s";
    EXPECT_NEAR(glm::distance(Vec2(puff->Position()), Vec2(_character->Animator().Skeleton().BonePosition("mouth"))), 0,
                0.05f);
    Wait(0.8);
    EXPECT_FALSE(breath.m_particles->IsEmitting());
}

TEST_F(CharacterTest, AWalkToWhereItStandsDoesNothingAndEndsAtOnce) {
    const Ref<FollowPathBehaviour> walk =
        SetFollowPathBehaviour(*_character, _character->Pathfinder().Search(At("Door"), At("Door")));
    EXPECT_EQ(walk->PathAnimation()->Duration(), 0);
    // A path without edges has no steps, so callers of GetStep must be ready for null.
    EXPECT_EQ(walk->PathAnimation()->GetStep(0), nullptr);
    Task<> finished = FinishWalk(walk);
    Wait(0.2);
    EXPECT_TRUE(finished.IsDone());
    EXPECT_EQ(_character->CurrentVertex, At("Door"));
    EXPECT_NEAR(_node->Position().x, 0, 1e-4);
}

TEST_F(CharacterTest, AWalkThatIsReplacedEndsAndItsWaitToo) {
    const Ref<FollowPathBehaviour> walk =
        SetFollowPathBehaviour(*_character, _character->Pathfinder().Search(At("Door"), At("Pier")));
    // Both waits are started on the same walk. Neither is done while it is under way, and
    // replacing the walk must complete both, or whoever awaits them would hang.
    Task<> ended = WaitUntilEnd(walk);
    Task<> finished = FinishWalk(walk);
    Wait(0.5);
    EXPECT_FALSE(ended.IsDone()) << "no behaviour ends by itself";
    // Facing left is a flip of a rig that faces right. Naming Door also moves the character back
    // there from partway along the path.
    SetIdleBehaviour(*_character, "stand", At("Door"), Facing::Left);
    Wait(0.1);
    EXPECT_TRUE(ended.IsDone());
    EXPECT_TRUE(finished.IsDone());
    EXPECT_TRUE(_character->FlipX());
    EXPECT_NEAR(_node->Position().x, 0, 1e-4) << "the idle stands on its vertex";
}

/// What may keep a walk from playing to its end: its time then stands still, or never reaches its length.
enum class WalkFault { None, NodeOffMidway, NodeOffBeforeTheStart, TimeHeld, LengthNoNumber };

TEST_F(CharacterTest, AWalkThatCannotPlayToItsEndStillEndsWithTheCharacterOnItsDestination) {
    const struct {
        WalkFault Fault;
        const char* Name;
    } cases[] = {
        {WalkFault::None, "nothing wrong"},
        {WalkFault::NodeOffMidway, "the node switched off midway"},
        {WalkFault::NodeOffBeforeTheStart, "the node switched off before the walk starts"},
        {WalkFault::TimeHeld, "its time held by a control left on"},
        {WalkFault::LengthNoNumber, "a length that is no number"},
    };
    // All cases share one character, so each begins by switching the node on and standing it at
    // Door. The assertion makes sure that no position is carried over from the case before.
    for (const auto& [fault, name] : cases) {
        SCOPED_TRACE(name);
        _node->SetActive(true);
        SetIdleBehaviour(*_character, "stand", At("Door"), Facing::Right);
        Wait(0.2);
        ASSERT_NEAR(_node->Position().x, 0, 1e-4);

        const Path path = _character->Pathfinder().Search(At("Door"), At("Pier"));
        Ref<FollowPathBehaviour> walk = SetFollowPathBehaviour(*_character, path);
        if (fault == WalkFault::LengthNoNumber) {
            // The steps are read-only on the walk, so a copy is altered and a new walk is built
            // from it. Comparisons with NaN are false, so a check that time has reached such a
            // length never succeeds.
            std::vector<Step> steps = walk->PathAnimation()->Steps();
            steps[1].Duration = std::numeric_limits<float>::quiet_NaN();
            walk = Make<FollowPathBehaviour>(*_character, std::make_shared<PathAnimation>(path, std::move(steps)));
            _character->SetBehaviour(walk);
        }
        // A NaN length cannot be waited for, so 0 stands in and the scaled waits below shrink to
        // almost nothing.
        const double length = fault == WalkFault::LengthNoNumber ? 0 : walk->ExitTime().value();
        // Happens before FinishWalk, so that the wait begins on a node that is already off.
        if (fault == WalkFault::NodeOffBeforeTheStart)
            _node->SetActive(false);
        Task<> finished = FinishWalk(walk);
        Wait(length * 0.4);
        if (fault == WalkFault::NodeOffMidway)
            _node->SetActive(false);
        // The matching stop is never called, so the walk's time stays under outside control.
        if (fault == WalkFault::TimeHeld)
            walk->OnControlTimeStart();

        // Together with the first 0.4 this makes the full length plus 0.1 s: enough for a healthy
        // walk, while the faulty ones must still be pending.
        Wait(length * 0.6 + 0.1);
        EXPECT_EQ(finished.IsDone(), fault == WalkFault::None) << "a walk that plays ends as it arrives";
        // Within this extra second a stalled walk has to be brought to its end without having
        // played there.
        Wait(1);
        EXPECT_TRUE(finished.IsDone()) << "the repair that waits for it goes on";
        EXPECT_EQ(_character->CurrentVertex, At("Pier"));
        // Nodes switched off by a case are turned on again, so that the idle can run and show
        // where the character was left.
        _node->SetActive(true);
        Wait(0.2);
        EXPECT_TRUE(_character->Behaviour().As<IdlePoseBehaviour>()) << "the walk handed over to an idle";
        EXPECT_NEAR(_node->Position().x, 4, 1e-4);
        EXPECT_NEAR(_node->Position().y, 0, 1e-4);
    }
}

TEST_F(CharacterTest, EyesFollowALookAndTheLowerEyelidsStillMoveAfterABlink) {
    CharacterAnimator& animator = _character->Animator();
    const Vec3 centre = BonePlace("pupil_l");
    // Only the look is given here, straight up at full strength; the other two parts stay empty.
    // The centre was measured before this call.
    animator.SetExpression({{}, {}, {Vec2(0, 1), 1}}, std::nullopt);
    Wait(0.5);
    EXPECT_GT(BonePlace("pupil_l").y, centre.y + 0.02f) << "looking up";

    // Taken before the blink, as the height that the raised eyelid is compared with.
    const float lower = BonePlace("eyelid_низ").y;
    _character->Blink();
    // No frame has run since the call, so the blink must be on its track at once.
    EXPECT_EQ(animator.Skeleton().State().GetCurrent(animator.m_blinkTrackIndex)->Name(), "blink");
    Wait(0.5);
    // If the blink kept its hold on the eyelids after playing, this expression would have no
    // visible effect.
    animator.SetExpression({{}, {1.0f, 1}, {}}, std::nullopt);
    Wait(0.8);
    EXPECT_GT(BonePlace("eyelid_низ").y, lower + 0.02f) << "raised after the blink";
}

TEST_F(CharacterTest, EmotionsChangeOnceAndUnknownOnesAreNone) {
    _character->SetEmotion("happy");
    Wait(0.5);
    CharacterAnimator& animator = _character->Animator();
    EXPECT_EQ(animator.Skeleton().State().GetCurrent(animator.m_emotionTrackIndex)->Name(), "emotion_happy");
    // The picture in the mouth slot shows that the animation has been applied to the skeleton, not
    // merely put on a track.
    EXPECT_EQ(animator.Skeleton().GetSkeleton().PictureOf("mouth").Name(), "story/characters/orrick/parts/mouth_grin");
    // An unknown emotion quietly clears the current one, whereas an unknown pose throws. Callers
    // need to handle the two differently.
    _character->SetEmotion("nonsense");
    EXPECT_EQ(_character->CurrentEmotion(), nullptr);
    EXPECT_THROW(_character->SetPose("nonsense", false), std::invalid_argument);
}

TEST_F(CharacterTest, AHeadControllerMovesTheHeadAndPutsItBackWhenDestroyed) {
    const Vec3 before = _character->HeadPosition();
    const float radius = _character->HeadSize();
    const Handle<CharacterHeadController> head = _node->AddComponent<CharacterHeadController>();
    RunFrames(1);
    // The setter takes an absolute offset, so 50 is added to the one in the data. The rise of 0.5
    // means 100 rig pixels to one world unit.
    head->SetHeadOffsetY(_character->Data()->m_head.m_offset.y + 50);
    head->SetHeadRadius(2);
    EXPECT_NEAR(_character->HeadPosition().y, before.y + 0.5f, 1e-3) << "pixels of the rig";
    EXPECT_EQ(_character->HeadSize(), 2);
    // Removing the controller restores the head's own offset and radius, here looked at one frame
    // later.
    head->RemoveFromNode();
    RunFrames(1);
    EXPECT_NEAR(_character->HeadPosition().y, before.y, 1e-3);
    EXPECT_EQ(_character->HeadSize(), radius);
}

TEST_F(CharacterTest, AGaitPreviewFollowsItsDirection) {
    const Ref<GaitPreviewBehaviour> preview = SetGaitPreviewBehaviour(*_character, "ground");
    Wait(0.3);
    EXPECT_EQ(_character->Animator().GetCurrentAnimation().Main->Name(), "walk_right");
    EXPECT_FALSE(_character->FlipX());
    // The direction is changed on the running preview, which picks it up without being set again.
    preview->Direction = {-1, 0};
    Wait(0.1);
    EXPECT_TRUE(_character->FlipX()) << "left is right mirrored";
    EXPECT_NEAR(_character->GetNode().Position().x, 0, 1e-4) << "it strides on the spot";
}

TEST_F(CharacterTest, TracksDoNotOverlap) {
    EXPECT_NO_THROW(_character->Animator().ValidateTracks());
    // This animator belongs to no node; the check needs only its track numbers. Moving the blink
    // to 9 puts it among the facial tracks.
    CharacterAnimator moved;
    moved.m_blinkTrackIndex = 9;
    try {
        moved.ValidateTracks();
        // Reached only if no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Tracks for blinking overlap with tracks for facial animations");
    }
}

}
}

namespace Pelagrin::Game::Components::Character {
namespace {

class CharacterDefinition : public EngineFixture {};

TEST_F(CharacterDefinition, NamingABoneOrAnimationTheSkeletonLacksIsAnErrorAtItsPlaceThatNamesTheSkeleton) {
    // Each pair joins a faulty member with the words its error must contain, one case for a
    // missing bone and one for a missing animation.
    for (const auto& [member, name] : {std::pair{"\"m_head\": {\"m_bone\": \"nose_tip\"}", "bone \"nose_tip\""},
                                       std::pair{"\"m_speech\": {\"m_animation\": \"sing\"}", "animation \"sing\""}}) {
        // The line breaks matter: the faulty member lands on the third line, and the error is
        // expected to point at exactly that line.
        const std::string text = std::string("{\"$type\": \"CharacterDataAsset\", \"m_data\": {\n") +
                                 "\"m_skeletonDataAsset\": \"story/characters/mira/mira\",\n" + member + "}}";
        try {
            // The text comes from memory, and the path given to the reader is what the error has
            // to quote.
            AssetReader("story/characters/bad.config.json").Read<Ref<Object>>(Json::Parse(text));
            ADD_FAILURE() << member;
        } catch (const JsonError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("story/characters/bad.config.json:3")) << member;
            EXPECT_THAT(error.what(), testing::HasSubstr(name));
            EXPECT_THAT(error.what(), testing::HasSubstr("story/characters/mira/mira.skeleton.json")) << member;
        }
    }
}

}
}

namespace Pelagrin::Game::Components::Character {
namespace {

class BrokenCharacter : public EngineFixture {};

TEST_F(BrokenCharacter, ALogsItsErrorAndTheSceneStillPlays) {
    Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "story/bad.config.json",
                     "{\"$type\": \"CharacterDataAsset\", \"m_data\": {\n"
                     "\"m_skeletonDataAsset\": \"story/characters/mira/mira\", \"m_breaths\": [\n"
                     "    {\"m_name\": \"calm\", \"m_animation\": \"snore\"}]}}");
    Files::WriteText(overlay.Path() / "story/rails.config.json",
                     "{\"$type\": \"RailMeshAsset\", \"m_data\": {\"m_edgeTypes\": [], \"m_namedVertices\": [],\n"
                     "\"m_vertices\": [{\"m_position\": [0, 0, 0], \"m_outgoingEdges\": [{\"m_destination\": 7}]}]}}");
    // The folder object stays in scope for the whole test, so both files exist while the scene is
    // built from them.
    Assets::SetOverlay(overlay.Path());
    const Handle<Node> node = Build(R"({"name": "Mira",
        "SkeletonAnimation": {"skeleton": "story/characters/mira/mira"},
        "CharacterComponent": {"m_dataAsset": "story/bad", "m_railMeshAsset": "story/rails"},
        "CharacterAnimator": {}})");
    RunFrames(2);
    // Both assets must be reported in one run: the error in the first may not hide the one in the
    // second.
    const std::string errors = Join("\n", TakeErrors());
    EXPECT_THAT(errors, testing::HasSubstr("story/bad.config.json:3"));
    EXPECT_THAT(errors, testing::HasSubstr("animation \"snore\""));
    EXPECT_THAT(errors, testing::HasSubstr("story/rails.config.json:2"));
    CharacterComponent& character = *node->GetComponent<CharacterComponent>();
    // With its data unusable the character must still accept an empty path and an emotion without
    // throwing, and the scene must get through further frames.
    SetFollowPathBehaviour(character, Path());
    character.SetEmotion("happy");
    RunFrames(2);
    EXPECT_TRUE(node->IsActiveSelf());
}

}
}
