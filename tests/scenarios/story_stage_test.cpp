#include "engine/assets/area_loading.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/scene/scenes.h"
#include "support/scenario.h"

namespace Pelagrin {
namespace {

/// The test stage of the town's pier, opened in the running game as the driver opens it.
class StoryStage : public Scenario {
protected:
    Json Character(const Json& story, std::string_view name) const {
        for (const Json& character : story.At("characters").Items()) {
            if (character.At("name").AsString() == name)
                return character;
        }
        throw std::runtime_error("no character " + std::string(name));
    }
    static bool Loaded(std::string_view wrapper) {
        return Scenes::Find("Town")->Find(wrapper)->GetComponent<SceneObjectAssetWrapper>()->Instance().Get() !=
               nullptr;
    }
    /// A picture of the open stage, a moment after it has opened.
    Bitmap ShotOfStage(const std::string& stage) {
        Do("stage story/" + stage + " still");
        _driver->Wait(2);
        const std::string file = testing::TempDir() + "wide_stage.png";
        _driver->Shot(file);
        return Bitmap::ReadPng(file);
    }
    /// Where no picture reaches, the camera's clear colour shows: a flat band down the side. A floor drawn near that
    /// colour may match it at a pixel or two. Counts such pixels of the column x from the row `from` down.
    static int BarePixels(const Bitmap& shot, int x, int from) {
        const Color clear = Camera::Main()->Background.value();
        int bare = 0;
        for (int y = from; y < shot.Height; ++y) {
            const auto pixel = shot.At(x, y);
            bare += std::abs(pixel[0] - clear.R * 255) < 3 && std::abs(pixel[1] - clear.G * 255) < 3 &&
                    std::abs(pixel[2] - clear.B * 255) < 3;
        }
        return bare;
    }
};

TEST_F(StoryStage, ItsCutscenePlaysThroughAndTheStageComesBackAsItWasLeftAfterARestart) {
    Start();
    Do("stage story/test/town");
    Do("wait 0.5");
    EXPECT_TRUE(Loaded("West"));
    EXPECT_FALSE(Loaded("East"));

    Do("wait 3.5");
    Json story = Do("story");
    const double walking = Character(story, "Orrick").At("x").AsDouble();
    EXPECT_GT(walking, -6.5) << "Orrick is under way";
    EXPECT_LT(walking, -0.5);

    Do("wait 13");
    story = Do("story");
    EXPECT_EQ(Character(story, "Orrick").At("vertex").AsString(), "Centre");
    EXPECT_EQ(Character(story, "Orrick").At("pose").AsString(), "wave");
    EXPECT_EQ(Character(story, "Mira").At("vertex").AsString(), "Cart");
    EXPECT_EQ(story.At("camera").At("x").AsDouble(), 2.6) << "the last frame holds after its clip";
    EXPECT_EQ(story.At("camera").At("rotation").AsDouble(), 0) << "the bump left no drift";
    EXPECT_FALSE(Loaded("West")) << "released behind the camera";
    EXPECT_TRUE(Loaded("East")) << "loaded ahead of it";
    EXPECT_TRUE(Do("pref TellAgainData.story/test/town").At("value").IsString());

    Do("restart");
    story = Do("stage story/test/town still");
    story = Do("story");
    EXPECT_EQ(story.At("hidden").Items().size(), 1);
    EXPECT_EQ(story.At("hidden").Items()[0].AsString(), "cart");
    EXPECT_EQ(Character(story, "Orrick").At("skins").Items()[0].AsString(), "sunday");
}

TEST_F(StoryStage, EveryBuildingStageFillsTheSidesOfALandscapeWindowBelowItsHorizon) {
    Start({.Size = {1280, 720}});
    for (const char* stage : {"strange_signal/lighthouse", "strange_signal/cottage", "strange_signal/jetty",
                              "strange_signal/radio_hut", "lighthouse_shine/stairs", "lighthouse_shine/lantern",
                              "lighthouse_shine/pond", "special/boathouse", "special/grotto", "special/pearl_light"}) {
        SCOPED_TRACE(stage);
        const Bitmap shot = ShotOfStage(stage);
        ASSERT_EQ(shot.Width, 1280);
        for (const int x : {0, 160, shot.Width - 161, shot.Width - 1})
            EXPECT_LT(BarePixels(shot, x, shot.Height / 2), shot.Height / 40)
                << "bare pixels of the lower half at x " << x;
    }
}

// A tall phone's window shows more below the lighthouse's cove than the stage is laid out for: the rocks in front run
// on past its bottom edge instead of ending in a straight line above a band of bare sand.
TEST_F(StoryStage, TheLighthousesFrontRocksReachPastTheBottomOfATallWindow) {
    Start({.Size = {1080, 2400}});
    Do("stage story/strange_signal/lighthouse still");
    _driver->Wait(2);
    const std::vector<VisibleNode> nodes = VisibleNodes();
    for (const std::string_view rock : {"Lighthouse/Scene/FrontLeft", "Lighthouse/Scene/FrontRight"}) {
        const auto shown =
            std::ranges::find_if(nodes, [&](const VisibleNode& node) { return node.Path.ends_with(rock); });
        ASSERT_NE(shown, nodes.end()) << rock;
        EXPECT_GE(shown->Bounds.Max().y, 2400) << rock << " ends above the window's bottom edge";
    }
}

// Where the story ends for now, the pier's sky spans a landscape window from side to side, as the opening's does.
TEST_F(StoryStage, TheComingSoonStageFillsALandscapeWindowUpToItsSky) {
    Start({.Size = {1280, 720}});
    const Bitmap shot = ShotOfStage("coming_soon");
    ASSERT_EQ(shot.Width, 1280);
    // The sky pales to the clear colour by the hills, for a few rows; a band stands a third of the window high.
    for (const int x : {0, 160, shot.Width - 161, shot.Width - 1})
        EXPECT_LT(BarePixels(shot, x, 0), shot.Height / 12) << "bare pixels at x " << x;
}

}
}
