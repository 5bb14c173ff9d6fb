#include "engine/render/draw_data.h"
#include "engine/render/graphics_device.h"
#include "engine/render/shown_frame.h"
#include "engine/window/offscreen.h"
#include "support/scenario.h"

namespace Pelagrin {
namespace {

using Kind = ShownFrame::Kind;

constexpr Vec2Int Size{270, 480};

/// Shows every frame of the running game as a window does, drawing only what changed into a screen that it keeps,
/// and holds that screen against the same frame drawn whole.
class DrawnInParts : public Scenario {
protected:
    void SetUp() override {
        OffscreenDevice();
        _partly.emplace();
        _whole.emplace();
        Start({.Size = Size, .BuildsEveryFrame = true, .AfterFrame = [this](const DrawList& frame) { Show(frame); }});
    }

    void Show(const DrawList& frame) {
        const ShownFrame::Change change = _shown.Take(frame.Data(), Size.x, Size.y);
        DrawData data = frame.Data();
        if (!change.Vertices.empty())
            data.Vertices = change.Vertices;
        // Nothing to draw still takes the frame's pictures in, as a part without pixels, so that both devices hold
        // them alike.
        const bool drewWhole =
            _partly->Draw(data, Size.x, Size.y,
                          change.What == Kind::Nothing ? std::vector<Rect>{Rect{}} : change.Pixels, change.Unchanged);
        _whole->Draw(data, Size.x, Size.y);
        ++_frames;
        for (const Rect& part : drewWhole ? std::vector<Rect>{} : change.Pixels)
            _drawn += part.Width * part.Height / (Size.x * Size.y);
        _drawn += drewWhole ? 1 : 0;
        if (_frames % 3 != 0)
            return;
        const Bitmap partly = _partly->Shown();
        const Bitmap whole = _whole->Shown();
        size_t differ = 0;
        for (size_t byte = 0; byte < whole.Bytes.size(); ++byte)
            differ += partly.Bytes[byte] != whole.Bytes[byte] ? 1 : 0;
        ++_compared;
        if (differ > 0 && _failures++ < 3)
            ADD_FAILURE() << _scene << ": frame " << _frames << " differs from the whole in " << differ << " bytes";
    }

    /// Taps free tiles, leaving each time for it to fly to the row.
    void TapTiles(int count) {
        for (int tap = 0; tap < count; ++tap) {
            const Json board = Do("board");
            for (const Json& tile : board.At("tiles").Items()) {
                if (tile.At("free").AsBool()) {
                    _driver->TapAt({tile.At("x").AsFloat(), tile.At("y").AsFloat()});
                    break;
                }
            }
            Do("wait 0.3");
        }
    }

    /// The share of the screen drawn in each frame since the last call.
    double TakeDrawnShare() {
        const double share = _drawn / std::max(_frames - _framesAtShare, 1);
        _drawn = 0;
        _framesAtShare = _frames;
        return share;
    }

    std::string _scene;
    ShownFrame _shown;
    /// Made once the graphics context is.
    std::optional<GraphicsDevice> _partly;
    std::optional<GraphicsDevice> _whole;
    int _frames = 0;
    int _framesAtShare = 0;
    int _compared = 0;
    int _failures = 0;
    double _drawn = 0;
};

// The first lesson's tiles flying to the row, the daily rewards popup opening over the main screen, the main screen
// with its pulses and glints, a level opening, played and won, and a building stage with its people, then a popup
// over them: the kept screen is the whole frame throughout.
TEST_F(DrawnInParts, EqualsTheWholeFrameOnEveryScreen) {
    _scene = "the first lesson";
    Do("wait 4");
    TapTiles(3);
    _scene = "the daily rewards popup opening";
    Do("pref MahjongLevel \"20\"");
    Do("restart");
    Do("wait 8");
    _scene = "the main screen";
    Do("tap Claim");
    // The story opens at level 21: its popup comes after the rewards, and a tap closes it.
    Do("wait 6");
    Do("tap 135 240");
    Do("wait 4");
    TakeDrawnShare();
    Do("wait 2");
    // Its pulses and glints are small: most of the screen stays as it was.
    EXPECT_LT(TakeDrawnShare(), 0.5);
    _scene = "a level";
    Do("level levels/main/011.json");
    Do("wait 3");
    TapTiles(6);
    // Confetti and turning rays behind and around the win screen's panel, after an easy level.
    _scene = "the win screen";
    Do("level levels/main/002.json");
    Do("wait 3");
    EXPECT_EQ(Do("play").At("result").AsString(), "won");
    Do("wait 4");
    _scene = "a building stage";
    Do("stage story/strange_signal/cottage");
    Do("wait 3");
    // Its people breathe and turn under the panel of a popup, which hides them from what it paints solid.
    _scene = "a popup opening over a building stage";
    Do("spawn energy_offer/popup");
    Do("wait 3");
    EXPECT_GT(_compared, 300);
    _driver->TakeErrors();
}

}
}
