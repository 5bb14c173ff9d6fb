#include "core/extensions/scene_extensions.h"

#include <gtest/gtest.h>

#include "core/extensions/animation_extensions.h"
#include "engine/engine.h"
#include "engine/text/text.h"

namespace Pelagrin::Core::Extensions {

class SceneHelpers : public testing::Test {
    void TearDown() override { Engine::Shutdown(); }
};

TEST_F(SceneHelpers, InsetsShrinkAStretchedRectangleFromEachEdge) {
    const Handle<Node> parent = Node::Create("Parent");
    parent->SetSize({100, 100});
    const Handle<Node> child = Node::Create("Child", parent);
    child->SetAnchors({0, 0}, {1, 1});
    Top(Bottom(Right(Left(child, 1), 2), 3), 4);
    EXPECT_EQ(child->WorldRect(), (Rect{-49, -47, 97, 93}));
}

TEST_F(SceneHelpers, ACounterEndsOnItsExactValue) {
    const Handle<Text> text = Node::Create("Count")->AddComponent<Text>();
    DoCounterMahjong(text, 5, 123'456'789, 1).Complete();
    EXPECT_EQ(text->GetText(), "123,456,789");
}

}
