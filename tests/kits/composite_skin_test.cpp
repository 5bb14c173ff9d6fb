/*
 * Checks how a list of skins and a set of looping animations are laid over one skeleton, through
 * direct calls and through a timeline marker. Every test starts from the same node, whose authored
 * skin list holds just keeper.
 */
#include "engine/timeline/playable_director.h"
#include "kits/cabbage/composite_skin.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Vantrel::Cabbage {
namespace {

using namespace Pelagrin;
using testing::ElementsAre;
using testing::HasSubstr;

class CompositeSkinTest : public EngineFixture {
protected:
    CompositeSkinTest() {
        _node = Build(R"({"name": "Orrick", "PlayableDirector": {"Timeline": {"length": 1, "tracks": [
            {"$type": "SkinTrack", "bind": ".", "markers": [
                {"$type": "ReplaceSkinMarker", "time": 0.2, "original": "keeper", "replacement": "sunday"}]}]}},
            "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick"},
            "CompositeSkin": {"Skins": ["keeper"]}, "CompositeAnimation": {"Animations": ["breath", "blink"]}})");
        _skin = _node->GetComponent<CompositeSkin>();
        RunFrames();
    }

    Handle<Node> _node;
    Handle<CompositeSkin> _skin;
};

TEST_F(CompositeSkinTest, NamesAreAddedReplacedAndRemovedAndAnEmptiedListFallsBackToTheAuthoredOne) {
    _skin->AddSkin("sunday");
    // The second call must change nothing, as the list holds a name once.
    _skin->AddSkin("sunday");
    EXPECT_THAT(_skin->Skins, ElementsAre("keeper", "sunday"));
    // The skeleton has no skin called ghost: that is reported as an error, yet the name still
    // takes keeper's place at the front of the list.
    _skin->ReplaceSkin("keeper", "ghost");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Tried to apply invalid skin \"ghost\" to character Orrick")));
    EXPECT_THAT(_skin->Skins, ElementsAre("ghost", "sunday"));
    _skin->RemoveSkin("ghost");
    // This empties the list, which brings back keeper although it was replaced above.
    _skin->RemoveSkin("sunday");
    EXPECT_THAT(_skin->Skins, ElementsAre("keeper"));
}

TEST_F(CompositeSkinTest, CompositeAnimationsLoopOnConsecutiveTracks) {
    AnimationState& state = _node->GetComponent<SkeletonAnimation>()->State();
    // Tracks follow the order of the authored list, counted from 1.
    EXPECT_EQ(state.GetCurrent(1)->Name(), "breath");
    EXPECT_EQ(state.GetCurrent(2)->Name(), "blink");
    EXPECT_TRUE(state.GetCurrent(2)->Loop);
}

TEST_F(CompositeSkinTest, ASkinMarkerBeforeThePlaybackStartStillFires) {
    const Handle<PlayableDirector> director = _node->GetComponent<PlayableDirector>();
    // Playing starts at 0.5 s, past the marker at 0.2, so the marker fires only if the director
    // catches up on what lies before its start.
    director->SetTime(0.5f);
    director->Play();
    RunFrames(2);
    EXPECT_THAT(_skin->Skins, ElementsAre("sunday"));
}

}
}
