#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/texture.h"

namespace Pelagrin {

/// How finely a copy holds a picture: from the source's level `FirstLevel` on, each level shrunk to `Sixteenths` of
/// its size. A page made for 1080x1920 drawn on a screen of 720x1280 needs eleven sixteenths of its finest level.
struct TextureDetail {
    static constexpr int Whole = 16;

    int FirstLevel = 0;
    int Sixteenths = Whole;

    /// Texels of the copy's level 0 for each of the source's level 0: 1 for the whole.
    float Resolution() const { return static_cast<float>(Sixteenths) / Whole / static_cast<float>(1 << FirstLevel); }
    bool operator==(const TextureDetail&) const = default;
};

/// The graphics library's copy of a texture.
class GlTexture {
public:
    /// Leaves out the levels finer than `detail.FirstLevel`, and shrinks the rest to its size.
    GlTexture(const Texture& source, bool blendsMipmaps, TextureDetail detail = {});
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    /// What a texel of `texture` takes in the graphics library's copy.
    static size_t TexelBytes(const Texture& texture);

    /// Uploads what `source` has gained since the last call.
    void Refresh(const Texture& source);

    std::weak_ptr<const Texture> Source;
    unsigned Id = 0;
    /// Only render textures have these two.
    unsigned Framebuffer = 0;
    unsigned Stencil = 0;
    int Revision = 0;
    int LastUsedFrame = 0;
    /// The real time of that frame, in seconds.
    double LastUsedAt = 0;
    /// The finest of the source's levels that this copy holds (it is its own level 0), and at what size.
    TextureDetail Detail;
    int Width = 0;
    int Height = 0;
    int Levels = 1;
    /// The finest resolution that the drawing of the frame under way asked for, if it drew with this copy.
    std::optional<float> FinestAsked;
    /// Since when every frame that drew with this copy sampled only coarser levels than it holds.
    std::optional<int> CoarserSince;

private:
    void AttachFramebuffer(int width, int height);
};

/// The pictures that a device has taken into graphics memory since it began.
struct TakenIn {
    /// Copies made, each page counted again whenever it comes back or is made anew at another detail.
    int Pages = 0;
    /// Frames that made any.
    int Frames = 0;
};

/// Makes copies when they are first needed and drops those that no longer are: render textures and distance fields
/// when their source goes, pictures that the page cache does not hold once they have gone undrawn for its
/// `KeptSeconds` or sooner where the copies take more than its budget, render textures also when their pass leaves
/// them blank and nothing draws with them.
/// A picture that gained finer levels when it was drawn larger (a lifted tile, a booster's effect) lets go of them
/// once its drawing has needed none of them for `ShrinkFrames`.
class GlTextures {
public:
    /// About five seconds: a page drawn larger now and then, as a popup opens or a booster plays, is not uploaded
    /// again each time.
    static constexpr int ShrinkFrames = 300;

    /// `flushesSoftwareScenes` on a software rasteriser: see `FlushSoftwareScenes`.
    GlTextures(bool blendsMipmaps, bool flushesSoftwareScenes)
        : _blendsMipmaps(blendsMipmaps), _flushesScenes(flushesSoftwareScenes) {}
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    ~GlTextures();

    GlTexture& For(const Texture& texture);
    /// The copy of a picture at least as fine as `detail`, made anew when it is coarser: then with its level whole.
    GlTexture& For(const Texture& picture, TextureDetail detail);
    bool Has(const Texture& texture) const;
    /// Whether the frame under way has drawn with the copy, or into it, so far.
    bool UsedInThisFrame(const Texture& texture) const;
    /// Lets the copy of a render texture go: what it holds is blank, and a copy made again starts so.
    void DropBlank(const Texture& target);
    /// Whether the device may leave out a picture's finer levels: pages brought with their mipmaps.
    static bool MayLeaveOutLevels(const Texture& texture);
    /// The finest level that the sampler takes where a level's texel spans `texelsPerPixel` of the screen's pixels
    /// (as the finest the hardware may work out: a software rasteriser approximates).
    static int FinestLevelSampled(float texelsPerPixel);
    /// The least copy that draws the picture as sharp as it shows where its finest level's texel spans
    /// `texelsPerPixel` of the screen's pixels: the level that is sampled, shrunk so that a texel spans about a pixel.
    static TextureDetail DetailSampled(float texelsPerPixel);
    /// The detail that the pictures drawn last needed, most of them: pages taken in ahead start there.
    TextureDetail UsualDetail() const;
    /// What the copies take, mipmaps included.
    size_t Bytes() const;
    const Pelagrin::TakenIn& TakenIn() const { return _takenIn; }
    /// Whether a picture drawn since `BeginFrame` was made anew at another detail: what the screen kept of it
    /// before then was drawn from the other.
    bool AnyResized() const { return _anyResized; }
    /// A frame at the real time `now`, in seconds, on a screen of `screenPixels`.
    void BeginFrame(double now, size_t screenPixels);

private:
    /// More than the frames a software rasteriser keeps in hand.
    static constexpr int SoftwareScenes = 64;

    void FlushSoftwareScenes();
    void NoteTakenIn(const Texture& texture);
    /// Lets the pictures that the last frame did not draw go, longest undrawn first, until the copies take `most`.
    void KeepWithin(size_t most, size_t reserve, std::vector<const Texture*> undrawn);

    std::unordered_map<const Texture*, GlTexture> _copies;
    /// Pictures whose copy went to be made anew at another detail, until it is.
    std::unordered_set<const Texture*> _resized;
    bool _anyResized = false;
    unsigned _scratch = 0;
    unsigned _scratchColor = 0;
    /// Counted over a frame's drawing, and over the last frame that drew any.
    std::map<std::pair<int, int>, int> _pagesByDetail;
    std::map<std::pair<int, int>, int> _lastPagesByDetail;
    bool _blendsMipmaps;
    bool _flushesScenes;
    int _frame = 0;
    double _now = 0;
    Pelagrin::TakenIn _takenIn;
    /// The last frame that took a picture in.
    int _frameTakenIn = 0;
};

}
