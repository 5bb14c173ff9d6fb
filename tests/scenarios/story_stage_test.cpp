#include "engine/assets/area_loading.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "runtime/format.h"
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
    /// The rows from `top` to `bottom` that read alike on both sides of the column x, as a picture drawn mirrored
    /// beside itself does where it meets its copy, and that hold more than one colour there. The axis may fall
    /// between two columns, or a column off.
    static int MirroredRows(const Bitmap& shot, int x, int top, int bottom) {
        constexpr int Span = 120;
        int most = 0;
        for (const int axis : {x - 1, x, x + 1}) {
            for (const int gap : {0, 1}) {
                if (axis - Span < 0 || axis + Span + gap >= shot.Width)
                    continue;
                int rows = 0;
                for (int y = top; y < bottom; ++y) {
                    bool alike = true;
                    int darkest = 765, lightest = 0;
                    for (int step = 1; step <= Span && alike; ++step) {
                        const auto left = shot.At(axis - step, y), right = shot.At(axis + step + gap, y);
                        for (int channel = 0; channel < 3; ++channel)
                            alike = alike && std::abs(left[channel] - right[channel]) <= 12;
                        const int light = left[0] + left[1] + left[2];
                        darkest = std::min(darkest, light);
                        lightest = std::max(lightest, light);
                    }
                    rows += alike && lightest - darkest > 60;
                }
                most = std::max(most, rows);
            }
        }
        return most;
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

// A picture that is a phone's width meets what a landscape window shows beside it as a picture would: no ground, sea
// or floor carries on as itself mirrored, which shows as a V where an edge slopes into its copy and as a twin of
// whatever stands near the side (the radio hut's hill into the water, the pond's path, the jetty's shore, the tower's
// boards and bricks, the lighthouse's sea and clouds). The far hills and sea of the backdrop are drawn to be tiled
// mirrored.
TEST_F(StoryStage, NoBuildingStagesGroundRunsOnMirroredBesideItselfInALandscapeWindow) {
    Start({.Size = {1280, 720}});
    for (const char* stage : {"strange_signal/lighthouse", "strange_signal/cottage", "strange_signal/jetty",
                              "strange_signal/radio_hut", "lighthouse_shine/stairs", "lighthouse_shine/lantern",
                              "lighthouse_shine/pond", "special/boathouse", "special/grotto", "special/pearl_light"}) {
        SCOPED_TRACE(stage);
        const Bitmap shot = ShotOfStage(stage);
        const Camera& camera = *Camera::Main();
        struct Sides {
            std::string Picture;
            float Left, Right;
            int Top, Bottom;
        };
        std::vector<Sides> pictures;
        for (const Handle<SpriteRenderer>& picture : Scenes::FindAll<SpriteRenderer>()) {
            // A sky's gradient and sun may well run on mirrored.
            if (!picture->IsRunning() || picture->GetNode().Name().starts_with("Sky"))
                continue;
            // The picture's own sides, where a reach begins its mirrored copies.
            const Rect bounds = picture->WorldBounds();
            const float reach = picture->Reach * std::abs(picture->GetNode().WorldScale().x);
            const Vec2 low = camera.WorldToScreen(Vec3(bounds.Min(), 0));
            const Vec2 high = camera.WorldToScreen(Vec3(bounds.Max(), 0));
            const float unitsToPixels = (high.x - low.x) / bounds.Width;
            pictures.push_back({picture->Sprite.Name(), low.x + reach * unitsToPixels, high.x - reach * unitsToPixels,
                                std::max(static_cast<int>(shot.Height - std::max(low.y, high.y)), 0),
                                std::min(static_cast<int>(shot.Height - std::min(low.y, high.y)), shot.Height)});
        }
        const auto backdrop = [](const Sides& sides) { return sides.Picture.starts_with("story/common/backdrop/"); };
        for (const Sides& picture : pictures) {
            for (const float side : {picture.Left, picture.Right}) {
                // Where a tile of the backdrop meets its neighbour, that shows through as it is drawn to.
                const bool tileSeam = std::ranges::any_of(pictures, [&](const Sides& tile) {
                    return backdrop(tile) && (std::abs(tile.Left - side) < 3 || std::abs(tile.Right - side) < 3);
                });
                if (!backdrop(picture) && !tileSeam)
                    EXPECT_LT(MirroredRows(shot, RoundToInt(side), picture.Top, picture.Bottom), 6)
                        << picture.Picture << " at x " << side;
            }
        }
    }
}

// The sand path from the pond's lighthouse runs on out of the screen, by its foot or its side, at every shape, rather
// than stopping in the grass in a straight edge.
TEST_F(StoryStage, ThePondsPathRunsOnOutOfTheScreenAtEveryShape) {
    Start();
    for (const Vec2Int& size : {Vec2Int(540, 960), Vec2Int(720, 1280), Vec2Int(1080, 1920), Vec2Int(600, 800),
                                Vec2Int(1080, 2400), Vec2Int(1280, 720)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(Vec2(size));
        const Bitmap shot = ShotOfStage("lighthouse_shine/pond");
        // The lowest pixel of the path's sand in the right half, where it runs.
        Vec2Int lowest(-1, -1);
        for (int y = 0; y < shot.Height; ++y) {
            for (int x = shot.Width / 2; x < shot.Width; ++x) {
                const auto pixel = shot.At(x, y);
                if (std::abs(pixel[0] - 0xec) < 6 && std::abs(pixel[1] - 0xd6) < 6 && std::abs(pixel[2] - 0xa8) < 6)
                    lowest = {x, y};
            }
        }
        ASSERT_GE(lowest.y, 0) << "no path in the right half";
        EXPECT_TRUE(lowest.y >= shot.Height - 3 || lowest.x >= shot.Width - 3)
            << "the path ends at (" << lowest.x << ", " << lowest.y << ")";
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
