/*
 * Builds one decoration node from JSON and drives its animator through designs 1 to 3, checking
 * which clip plays and which skins are worn. The constructor runs frames before it fetches the
 * animator. Playing and Skins read the node's live components, so each expectation sees the state
 * of that very moment.
 */
#include "engine/skeleton/skeleton_animation.h"
#include "game/features/story/decorations/decor_skeleton.h"
#include "game/features/story/decorations/decoration_component.h"
#include "kits/cabbage/composite_skin.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Features::Story {
namespace {

using testing::ElementsAre;

/// The pond's ornament on a composite skin, confirming design 2 with an animation of its own.
class DecorSkeletonTest : public EngineFixture {
protected:
    DecorSkeletonTest() {
        // `_uniqueAnimation2` is the one confirmation clip given. Design 1 has none, so it falls
        // back to full_build although `_useUniqueAnimation` is true.
        _node = Build(R"({"name": "Ornament",
            "SkeletonAnimation": {"skeleton": "story/lighthouse_shine/pond/ornament", "animation": "idle"},
            "CompositeSkin": {"Skins": ["bare"]},
            "DecorationComponent": {"m_id": "test", "m_animator": {"$type": "DecorSkeleton", "m_skeleton": ".",
                "m_buildUpAnimation": "build_up", "m_fullBuildAnimation": "full_build",
                "m_idleAfterClick": "idle_after_click", "m_idleAnimation": "idle", "_useUniqueAnimation": true,
                "_uniqueAnimation2": "idle", "m_noDesign": "", "m_design1": "urn", "m_design2": "frog",
                "m_design3": "shell"}}})");
        RunFrames();
        _animator = _node->GetComponent<DecorationComponent>()->Animator();
    }
    std::string Playing() const { return _node->GetComponent<SkeletonAnimation>()->State().GetCurrent(0)->Name(); }
    const std::vector<std::string>& Skins() const {
        return _node->GetComponent<Vantrel::Cabbage::CompositeSkin>()->Skins;
    }

    Handle<Node> _node;
    Ref<IDecorAnimator> _animator;
};

TEST_F(DecorSkeletonTest, EachTriedDesignSwapsOnlyItsOwnSkinBuildsUpAndThenLoopsItsIdle) {
    Task<> trying = _animator->Animate(1);
    EXPECT_EQ(Playing(), "build_up");
    EXPECT_THAT(Skins(), ElementsAre("bare", "urn")) << "The other skins of the composite stay.";
    // No time has passed since the first try, so "urn" must give way to "frog" at once, without
    // waiting for build_up to end.
    _animator->Animate(2);
    EXPECT_THAT(Skins(), ElementsAre("bare", "frog"));
    const Task<> last = _animator->Animate(3);
    EXPECT_THAT(Skins(), ElementsAre("bare", "shell"));
    // A second is enough for build_up to end. The idle that follows loops, so the task must not
    // wait for it, or it would never be done.
    Wait(1);
    EXPECT_TRUE(last.IsDone());
    EXPECT_EQ(Playing(), "idle_after_click");
    EXPECT_TRUE(_node->GetComponent<SkeletonAnimation>()->State().GetCurrent(0)->Loop);
}

TEST_F(DecorSkeletonTest, ADesignWithItsOwnConfirmationPlaysItAndOneWithoutPlaysTheFullBuild) {
    _animator->Reset(2);
    const Task<> own = _animator->AnimateOnSelected({}, {});
    EXPECT_EQ(Playing(), "idle");
    _animator->Reset(1);
    const Task<> full = _animator->AnimateOnSelected({}, {});
    EXPECT_EQ(Playing(), "full_build");
    Wait(2);
    EXPECT_TRUE(full.IsDone());
    EXPECT_EQ(Playing(), "full_build") << "It rests on the confirmation's last pose.";
}

}
}
