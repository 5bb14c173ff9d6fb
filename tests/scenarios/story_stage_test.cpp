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
        Do(std::string("stage story/") + stage + " still");
        _driver->Wait(2);
        const Color clear = Camera::Main()->Background.value();
        const std::string file = testing::TempDir() + "wide_stage.png";
        _driver->Shot(file);
        const Bitmap shot = Bitmap::ReadPng(file);
        ASSERT_EQ(shot.Width, 1280);
        // Where no picture reaches, the camera's clear colour shows: a flat band down the side. A floor drawn near that
        // colour may match it at a pixel or two.
        const auto cleared = [&](int x, int y) {
            const auto pixel = shot.At(x, y);
            return std::abs(pixel[0] - clear.R * 255) < 3 && std::abs(pixel[1] - clear.G * 255) < 3 &&
                   std::abs(pixel[2] - clear.B * 255) < 3;
        };
        for (const int x : {0, 160, shot.Width - 161, shot.Width - 1}) {
            int bare = 0;
            for (int y = shot.Height / 2; y < shot.Height; ++y)
                bare += cleared(x, y);
            EXPECT_LT(bare, shot.Height / 40) << "bare pixels of the lower half at x " << x;
        }
    }
}

}
}
