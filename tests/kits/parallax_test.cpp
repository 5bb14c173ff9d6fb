/*
 * Checks that background layers shift with the camera by a share that grows with their depth. Each
 * test creates the manager from its own container, collects the targets, starts the loop and only
 * then moves the camera, so that the move counts as a shift.
 */
#include "kits/parallax/parallax_manager.h"
#include "runtime/container.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Vantrel::Parallax {
namespace {

using namespace Pelagrin;

class ParallaxTest : public EngineFixture {
protected:
    ParallaxTest() {
        // From the camera at z -10, Sea lies 99 away and Sky 990. The expected shares are 0.1 and
        // 1, so a move of 9.9 shifts them by 0.99 and 9.9.
        _camera = Build(R"({"name": "StoryCamera", "tag": "MainCamera", "position": [0, 0, -10],
                            "Camera": {"farClip": 1000}})");
        _scene = Build(R"({"name": "Town", "children": [
            {"name": "Sea", "tag": "Background", "position": [0, 0, 89],
             "children": [{"name": "Boat", "tag": "Background"}]},
            {"name": "Sky", "tag": "Background", "position": [0, 0, 980]},
            {"name": "Pier", "position": [0, 0, 0]}]})");
    }

    Vec3 At(std::string_view path) const { return _scene->Find(path)->Position(); }

    Handle<Node> _camera;
    Handle<Node> _scene;
};

TEST_F(ParallaxTest, LayersMoveByTheirShareOfTheDepthAndTaggedChildrenMoveOnce) {
    const Ref<Container> container = Container::CreateRoot();
    const Ref<ParallaxManager> manager = container->Instantiate<ParallaxManager>();
    manager->UpdateTargets();
    // Three nodes carry the tag, but Boat already moves with its parent Sea; as a target of its
    // own it could move twice.
    EXPECT_EQ(manager->GetTargetTransforms().size(), 2);
    manager->ParallaxLoop({});
    _camera->SetPosition(Vec3(9.9f, 0, -10));
    RunFrames();
    EXPECT_NEAR(At("Sea").x, 0.99f, 1e-4f);
    EXPECT_NEAR(At("Boat").x, 0.99f, 1e-4f);
    EXPECT_NEAR(At("Sky").x, 9.9f, 1e-4f);
    EXPECT_EQ(At("Pier").x, 0);
    EXPECT_EQ(manager->GetCamera().Get(), _camera->GetComponent<Camera>().Get());
    container->Dispose();
}

TEST_F(ParallaxTest, TheLoopSkipsDestroyedLayersAndEndsWithItsContainer) {
    const Ref<Container> container = Container::CreateRoot();
    const Ref<ParallaxManager> manager = container->Instantiate<ParallaxManager>();
    manager->UpdateTargets();
    manager->ParallaxLoop({});
    // Sea is already among the targets, so the running loop meets a destroyed node and must still
    // move Sky.
    _scene->Find("Sea")->DestroyNow();
    _camera->SetPosition(Vec3(9.9f, 0, -10));
    RunFrames();
    EXPECT_NEAR(At("Sky").x, 9.9f, 1e-4f);

    // The loop was started with an empty token, so here it is the container that ends it.
    container->Dispose();
    RunFrames();
    EXPECT_THAT(LiveTaskNames(), testing::Not(testing::Contains(testing::HasSubstr("ParallaxLoop"))));
    _camera->SetPosition(Vec3(0, 0, -10));
    RunFrames();
    EXPECT_NEAR(At("Sky").x, 9.9f, 1e-4f);
}

}
}
