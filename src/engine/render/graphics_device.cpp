/*
 * Draws recorded lists through OpenGL ES into a kept canvas, from which the changed boxes are then
 * copied to the screen. A frame begins by resetting the per-frame state and fetching the canvas,
 * then plays the list once whole or once per changed part, culled to the triangles near that part.
 * Playing a list first brings its textures up to date, which may play other recordings through the
 * same code, then uploads the buffers and walks passes and batches in step. The vertex buffer, the
 * texture copies and the GL state are shared by all of this, so the order of calls matters
 * throughout. Showing comes after drawing, since it copies what the canvas holds by then.
 */
#include "engine/render/graphics_device.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "engine/render/gl_grading.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_textures.h"
#include "runtime/loop.h"

namespace Pelagrin {

namespace {

// Needs a current context. A null answer is caught because a string_view cannot be made from a
// null pointer, and then counts as hardware.
bool IsSoftwareRasteriser() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = text ? text : "";
    return name.starts_with("llvmpipe") || name.starts_with("softpipe") || name.find("SwiftShader") != name.npos;
}

// While a buffer is bound, the library reads its pointer arguments as byte offsets into that
// buffer.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): the library's convention
}

// Records the buffer bound to GL_ARRAY_BUFFER at this moment in the bound vertex array, so both
// must be bound before the call. Normalized bytes reach the shader as 0 to 1, others as 0 to 255.
void DescribeAttribute(GLuint location, GLint size, GLenum type, bool normalized, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized, sizeof(PackedVertex), BufferOffset(offset));
}

// `first` counts indices, not bytes: 6 starts at byte 24 of the bound index buffer.
void DrawIndices(std::uint32_t first, std::uint32_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   BufferOffset(first * sizeof(std::uint32_t)));
}

// Describes a place to draw without owning it: whoever made the framebuffer deletes it.
// Framebuffer 0 is the window's own.
struct Surface {
    GLuint Framebuffer = 0;
    int Width = 0;
    int Height = 0;
    /// Textures keep their top row first, like pictures; the screen has its bottom row first.
    bool IsScreen = false;
    /// On the screen, in its pixels: the only part drawn.
    std::optional<Rect> Within;

    bool IsFlipped() const { return !IsScreen; }
};

// Rounds outwards so that a pixel touched in part is included: X 10.4 with a width of 5.2 ends at
// 15.6, which gives pixels 10 to 16, a width of 6.
PixelBox BoxOf(const Rect& pixels) {
    const int left = static_cast<int>(std::floor(pixels.X));
    const int bottom = static_cast<int>(std::floor(pixels.Y));
    return {left, bottom, static_cast<int>(std::ceil(pixels.X + pixels.Width)) - left,
            static_cast<int>(std::ceil(pixels.Y + pixels.Height)) - bottom};
}

// Boxes that do not meet give a size of 0, not a negative one, which glScissor would refuse: 0 to
// 10 against 15 to 20 gives 10 - 15 = -5, raised to 0.
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    const int left = std::max(a.X, b.X);
    const int bottom = std::max(a.Y, b.Y);
    return {left, bottom, std::max(std::min(a.X + a.Width, b.X + b.Width) - left, 0),
            std::max(std::min(a.Y + a.Height, b.Y + b.Height) - bottom, 0)};
}

// No box lets everything through, whereas a box of size 0 lets nothing through. The scissor limits
// glClear as well as triangles.
void Scissor(const std::optional<PixelBox>& box) {
    if (!box) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box->X, box->Y, box->Width, box->Height);
}

/// Scale and offset to clip space, then the cosine and sine of the roll.
std::array<float, 6> ViewToClip(const DrawPass& pass, const Surface& surface) {
    // A point goes to (x - centre) * scale. For a view from 0 to 200, the scale is 0.01 and the
    // offset -1, so 0 lands on -1 and 200 on 1. The offset uses the scale with its sign, so a
    // flipped surface turns about the view's centre. The view's sides must not be 0.
    const Rect& view = pass.View;
    const float scaleX = 2 / view.Width;
    const float scaleY = (surface.IsFlipped() ? -2.0f : 2.0f) / view.Height;
    const float roll = glm::radians(pass.Roll);
    return {scaleX,         scaleY,        -(view.X + view.Width / 2) * scaleX, -(view.Y + view.Height / 2) * scaleY,
            std::cos(roll), std::sin(roll)};
}

/// False when nothing of the batch can show.
bool ApplyClip(const std::optional<Rect>& clip, const Rect& view, const Surface& surface) {
    std::optional<PixelBox> box;
    if (surface.Within)
        box = BoxOf(*surface.Within);
    if (clip) {
        const auto pixel = [](float share, int size) {
            return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * static_cast<float>(size)));
        };
        // The four edges are rounded, not the size, so two clips that share an edge meet on the
        // same pixel without gap or overlap. With a view of 0 to 100 on 200 pixels, a clip from 10
        // to 35.2 gives pixels 20 to 70.
        const int left = pixel((clip->X - view.X) / view.Width, surface.Width);
        const int right = pixel((clip->X + clip->Width - view.X) / view.Width, surface.Width);
        const int bottom = pixel((clip->Y - view.Y) / view.Height, surface.Height);
        const int top = pixel((clip->Y + clip->Height - view.Y) / view.Height, surface.Height);
        // A flipped surface counts rows from the top: on a height of 100, a clip from 10 to 40
        // becomes a box at 100 - 40 = 60 with a height of 30.
        const PixelBox clipped{left, surface.IsFlipped() ? surface.Height - top : bottom, right - left, top - bottom};
        box = box ? Intersect(*box, clipped) : clipped;
    }
    Scissor(box);
    return !box || (box->Width > 0 && box->Height > 0);
}

// A batch either paints or changes the mask, not both: the colour mask is open only for Test, and
// while painting the stencil cannot be written.
void ApplyStencil(const StencilState& stencil) {
    const bool paints = stencil.Does == StencilState::Action::Test;
    glColorMask(paints, paints, paints, paints);
    if (stencil.Bits == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Only the batch's own bits are touched or compared. With Bits 2, Write turns a stored 5 into
    // 7, and the remaining action clears that bit again. With Bits 3 and Expected 1, a stored 5
    // passes, because 5 & 3 is 1.
    glStencilMask(paints ? 0 : stencil.Bits);
    glStencilOp(GL_KEEP, GL_KEEP, paints ? GL_KEEP : GL_REPLACE);
    if (paints) {
        glStencilFunc(GL_EQUAL, stencil.Expected, stencil.Bits);
    } else {
        glStencilFunc(GL_ALWAYS, stencil.Does == StencilState::Action::Write ? stencil.Bits : 0, stencil.Bits);
    }
}

// Runs after each pass that drew, because scissor and colour mask also govern glClear and the
// grading's drawing. ClearSurface sets the scissor and stencil mask it needs but takes the colour
// mask as it finds it.
void ResetState() {
    glDisable(GL_SCISSOR_TEST);
    ApplyStencil({});
}

// Colours in the buffers are premultiplied, as the blend function expects: white with an alpha of
// 0.5 is cleared to 0.5 in all four channels.
void Clear(const Color& color) {
    glClearColor(color.R * color.A, color.G * color.A, color.B * color.A, color.A);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Leaves the surface's framebuffer bound and the scissor off. With `Within` set, the pixels
// outside it keep what they hold.
void ClearSurface(const Surface& surface, const Color& color, bool clearsColor = true, bool clearsStencil = true) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
    Scissor(surface.Within ? std::optional(BoxOf(*surface.Within)) : std::nullopt);
    if (clearsColor)
        Clear(color);
    if (clearsStencil) {
        // glClear obeys the stencil mask, which a batch that tested has left at 0: without this
        // line the stencil would stay as it was.
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

/// Whether a batch drawn to the screen reads or writes the stencil: only then must a part's stencil be cleared first.
bool MasksOnScreen(const DrawData& data) {
    return std::ranges::any_of(data.Batches, [&](const DrawBatch& batch) {
        return batch.Stencil.Bits != 0 && !data.Passes[batch.Pass].Target;
    });
}

}

// Holds the graphics library's objects from frame to frame. The context must be current while it
// is made and destroyed, since both call the library.
class GraphicsDevice::Backend {
public:
    // `callPerRun` gives each run its own draw call and a shader for its shading; otherwise a
    // batch of several runs goes out in one call with one shader for them all.
    explicit Backend(bool callPerRun) : _textures(!callPerRun, IsSoftwareRasteriser()), _callPerRun(callPerRun) {
        glGenVertexArrays(1, &_vertexArray);
        // The vertex array comes first because it records the attributes and the index buffer
        // bound below. It does not record the GL_ARRAY_BUFFER binding, which is why BeginFrame and
        // ShowCanvas bind that one again.
        glBindVertexArray(_vertexArray);
        glGenBuffers(2, _buffers.data());
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        DescribeAttribute(0, 4, GL_FLOAT, false, offsetof(PackedVertex, X));
        DescribeAttribute(1, 2, GL_FLOAT, false, offsetof(PackedVertex, ParameterA));
        DescribeAttribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(PackedVertex, Tint));
        DescribeAttribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(PackedVertex, Fill));
        DescribeAttribute(4, 4, GL_UNSIGNED_BYTE, false, offsetof(PackedVertex, Slot));
        glEnable(GL_BLEND);
        // The source is not multiplied by its alpha here, so shaders must give premultiplied
        // colours.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DITHER);
    }

    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    ~Backend() {
        DropCanvas();
        glDeleteBuffers(2, _buffers.data());
        glDeleteVertexArrays(1, &_vertexArray);
    }

    /// The screen's pixels are kept here from frame to frame, so that a frame need only draw what changed.
    Surface Canvas(int width, int height) {
        // When drawing goes straight to the screen, the canvas is framebuffer 0 and nothing is
        // kept, so one made earlier is dropped. Its size is still noted, since Show and Shown read
        // it.
        if (_drawsOnScreen) {
            if (_canvasColor != 0)
                DropCanvas();
            _canvas = {0, width, height, true};
            return _canvas;
        }
        // The same size gives back the same canvas with its pixels. After a change of size the new
        // storage holds nothing defined, so the next frame has to be drawn whole.
        if (_canvas.Width != width || _canvas.Height != height) {
            DropCanvas();
            glGenTextures(1, &_canvasColor);
            glBindTexture(GL_TEXTURE_2D, _canvasColor);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glGenRenderbuffers(1, &_canvasStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, _canvasStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
            glGenFramebuffers(1, &_canvas.Framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, _canvas.Framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _canvasColor, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _canvasStencil);
            _canvas.Width = width;
            _canvas.Height = height;
            _canvas.IsScreen = true;
        }
        return _canvas;
    }

    int CanvasWidth() const { return _canvas.Width; }
    int CanvasHeight() const { return _canvas.Height; }

    /// Copies the kept pixels of the boxes to the screen with the plain shader, which the frame has compiled already:
    /// the graphics library's own copy compiled one of its own on a software rasteriser.
    void ShowCanvas(const std::vector<PixelBox>& boxes) {
        if (_drawsOnScreen)
            return;
        const auto width = static_cast<float>(_canvas.Width);
        const auto height = static_cast<float>(_canvas.Height);
        std::vector<PackedVertex> corners;
        std::vector<std::uint32_t> indices;
        for (const PixelBox& box : boxes) {
            const auto left = static_cast<float>(box.X);
            const auto bottom = static_cast<float>(box.Y);
            const auto right = static_cast<float>(box.X + box.Width);
            const auto top = static_cast<float>(box.Y + box.Height);
            const auto first = static_cast<std::uint32_t>(corners.size());
            // Each box adds four corners and two triangles that share a diagonal. The second box's
            // corners start at 4, so its indices are 4, 5, 6, 6, 7, 4. The canvas has its bottom
            // row first like the screen, so V needs no flip.
            for (const Vec2& place : {Vec2(left, bottom), Vec2(left, top), Vec2(right, top), Vec2(right, bottom)}) {
                PackedVertex& corner = corners.emplace_back();
                corner.X = place.x;
                corner.Y = place.y;
                corner.U = place.x / width;
                corner.V = place.y / height;
                corner.Tint = {255, 255, 255, 255};
            }
            for (const std::uint32_t corner : {0, 1, 2, 2, 3, 0})
                indices.push_back(first + corner);
        }
        // The canvas must not be the framebuffer drawn into while its texture is sampled: the
        // result would be undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _canvas.Width, _canvas.Height);
        ResetState();
        // The kept pixels replace the screen's, alpha included. Blending would mix a canvas pixel
        // that is not opaque with what the screen held before.
        glDisable(GL_BLEND);
        glBindVertexArray(_vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(PackedVertex)), corners.data(),
                     GL_STREAM_DRAW);
        // The buffer now holds these corners. If the frame's span stayed noted, a later Execute
        // with the same list would skip its upload and draw from them.
        _verticesHeld = {};
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        const Surface screen{0, _canvas.Width, _canvas.Height, true};
        _shaders.Use(Shading::Plain, false, ViewToClip(DrawPass{.View = {0, 0, width, height}}, screen));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _canvasColor);
        DrawIndices(0, static_cast<std::uint32_t>(indices.size()));
        glEnable(GL_BLEND);
    }

    void BeginFrame(int width, int height) {
        // A new list may lie at the address of the last one with the same length, and would then
        // pass for uploaded.
        _verticesHeld = {};
        _textures.BeginFrame(FrameTime::Now(TimeKind::Real), static_cast<size_t>(width) * height);
        glBindVertexArray(_vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    }

    bool Has(const Texture& picture) const { return _textures.Has(picture); }
    bool AnyResized() const { return _textures.AnyResized(); }
    size_t TextureBytes() const { return _textures.Bytes(); }
    const Pelagrin::TakenIn& TakenIn() const { return _textures.TakenIn(); }

    // Where levels may be left out, the copy starts at the detail that recent drawing needed. If
    // the picture is then drawn larger, PrepareTextures asks for a finer one.
    void Preload(const Texture& picture) {
        GlTexture& copy = GlTextures::MayLeaveOutLevels(picture) ? _textures.For(picture, _textures.UsualDetail())
                                                                 : _textures.For(picture);
        copy.Refresh(picture);
    }

    // Makes the copy if there is none yet. `IsScreen` stays false, so drawing into it is flipped.
    Surface SurfaceOf(const RenderTexture& texture) {
        return {_textures.For(texture).Framebuffer, texture.Width(), texture.Height()};
    }

    void DrawOnScreen() { _drawsOnScreen = true; }

    // May be called without a canvas: the library ignores deletion of the name 0. The size falls
    // back to 0, so that Canvas builds anew when next asked for a kept one.
    void DropCanvas() {
        glDeleteFramebuffers(1, &_canvas.Framebuffer);
        glDeleteTextures(1, &_canvasColor);
        glDeleteRenderbuffers(1, &_canvasStencil);
        _canvas = {};
        _canvasColor = _canvasStencil = 0;
    }

    /// `sampled` is the whole frame when `data` is a part of it: it decides how finely each texture is kept.
    void Execute(const DrawData& data, const Surface& screen, const Color& backdrop,
                 const std::vector<bool>& unchanged = {}, const DrawData* sampled = nullptr) {
        // May come back into Execute for the recordings of render textures, which overwrites both
        // buffers and the noted span. Uploading before this call would leave the wrong vertices in
        // place.
        PrepareTextures(sampled ? *sampled : data, screen);
        // The parts of a frame share its vertices; what plays a texture's recording in between uploads its own.
        if (_verticesHeld.data() != data.Vertices.data() || _verticesHeld.size() != data.Vertices.size()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size_bytes()), data.Vertices.data(),
                         GL_STREAM_DRAW);
            _verticesHeld = data.Vertices;
        }
        // Uploaded at each call, without a comparison as for the vertices: TrianglesWithin builds
        // the indices of each part in the same memory, so an equal address would prove nothing.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size_bytes()), data.Indices.data(),
                     GL_STREAM_DRAW);
        // A part of the kept screen is cleared only of what the frame would otherwise see through or test: each
        // clear of a part costs a pass over its pixels.
        if (screen.Within)
            ClearSurface(screen, backdrop, !data.CoversScreen, MasksOnScreen(data));
        else
            ClearSurface(screen, backdrop);

        // Advances along with the passes, so batches must be sorted by pass. Whichever way a pass
        // ends, this has to stand past its batches, or those of later passes would not be reached.
        // With batches on passes 0, 0 and 2, pass 1 draws none.
        auto batch = data.Batches.begin();
        for (int index = 0; index < static_cast<int>(data.Passes.size()); ++index) {
            const DrawPass& pass = data.Passes[index];
            // A render texture that its pass leaves blank, and that nothing draws with, shows nothing: its copy
            // goes, as a page does, rather than hold a screen's worth of nothing (a level's lit tiles, between
            // lessons). A copy made again starts blank.
            const bool isBlank = pass.Clear == Color::Clear && (batch == data.Batches.end() || batch->Pass != index);
            if (pass.Target && isBlank && !_textures.UsedInThisFrame(*pass.Target)) {
                _textures.DropBlank(*pass.Target);
                continue;
            }
            // Passes beyond the end of `unchanged` count as changed, and passes to the screen are
            // not skipped here at all. The batches still have to be stepped over.
            if (pass.Target && index < std::ssize(unchanged) && unchanged[index] && _textures.Has(*pass.Target)) {
                while (batch != data.Batches.end() && batch->Pass == index)
                    ++batch;
                continue;
            }
            // Grading applies to screen passes alone. Such a pass is drawn into a picture of its
            // own, which ComposeGraded then lays over the screen.
            const bool graded = pass.Grading && !pass.Target;
            const Surface surface = pass.Target ? SurfaceOf(*pass.Target) : graded ? GradedSurface(screen) : screen;
            BeginPass(pass, surface);
            for (; batch != data.Batches.end() && batch->Pass == index; ++batch) {
                // Leaves the scissor of the skipped batch set, which does no harm: the next batch
                // sets its own and the pass ends with ResetState.
                if (!ApplyClip(batch->Clip, pass.View, surface))
                    continue;
                ApplyStencil(batch->Stencil);
                DrawTriangles(*batch, std::span(data.Runs).subspan(batch->FirstRun, batch->RunCount),
                              ViewToClip(pass, surface));
            }
            ResetState();
            if (graded)
                ComposeGraded(*pass.Grading, screen);
        }
    }

private:
    static void BeginPass(const DrawPass& pass, const Surface& surface) {
        glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
        // The viewport spans the whole surface even when only a part is drawn. The scissor does
        // the narrowing, so that a point falls on the same pixel in every part.
        glViewport(0, 0, surface.Width, surface.Height);
        // A pass without a clear draws over what is there. A graded one starts from transparent
        // all the same, because its picture is laid over the target and must hold this pass alone.
        if (pass.Clear || (pass.Grading && !pass.Target)) {
            ClearSurface(surface, pass.Clear.value_or(Color::Clear));
        }
    }

    /// Where a graded pass draws: a picture laid out as the target is, so that it goes over pixel for pixel.
    Surface GradedSurface(const Surface& target) {
        // The copy keeps `IsScreen` and `Within`, so clips and the view's direction come out as
        // they would on the target.
        Surface picture = target;
        picture.Framebuffer = _grading.Framebuffer(target.Width, target.Height);
        return picture;
    }

    void ComposeGraded(const PassGrading& grading, const Surface& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
        glViewport(0, 0, target.Width, target.Height);
        // Keeps the grading off the pixels outside the part, which still hold an earlier frame's
        // finished picture.
        Scissor(target.Within ? std::optional(BoxOf(*target.Within)) : std::nullopt);
        _grading.Compose(grading.Lookup, grading.Blend);
        ResetState();
    }

    /// Comes before a list's own drawing, because a render texture's recording reuses the buffers.
    void PrepareTextures(const DrawData& data, const Surface& screen) {
        for (const DrawBatch& batch : data.Batches) {
            const auto textures = std::span(batch.Textures).first(batch.TextureCount);
            for (int slot = 0; slot < std::ssize(textures); ++slot) {
                const Texture& texture = *textures[slot];
                if (texture.GetKind() == Texture::Kind::Target) {
                    PlayRecording(static_cast<const RenderTexture&>(texture));
                } else if (GlTextures::MayLeaveOutLevels(texture)) {
                    const DrawPass& pass = data.Passes[batch.Pass];
                    // The detail depends on the surface that the pass draws into: the target's
                    // size for a pass into a texture, the screen's for others.
                    const Vec2 pixelsPerUnit = pass.Target
                                                   ? PixelsPerUnit(pass, pass.Target->Width(), pass.Target->Height())
                                                   : PixelsPerUnit(pass, screen.Width, screen.Height);
                    const float density = LeastTexelsPerPixel(data, batch, slot, texture, pixelsPerUnit);
                    // Runs once per batch that uses the picture. A copy is replaced when it is
                    // coarser than asked, so the batch that draws it largest decides.
                    _textures.For(texture, GlTextures::DetailSampled(density)).Refresh(texture);
                } else {
                    _textures.For(texture).Refresh(texture);
                }
            }
        }
    }

    // A view 360 units wide on 720 pixels gives 2.
    static Vec2 PixelsPerUnit(const DrawPass& pass, int width, int height) {
        return {static_cast<float>(width) / pass.View.Width, static_cast<float>(height) / pass.View.Height};
    }

    /// How many texels of the picture's finest level fall on a pixel, along the steeper of the screen's two axes,
    /// where its triangles in the batch are drawn largest: what decides the detail that they sample.
    static float LeastTexelsPerPixel(const DrawData& data, const DrawBatch& batch, int slot, const Texture& picture,
                                     Vec2 pixelsPerUnit) {
        // The smallest density wins, since one copy serves all the triangles. If no triangle of
        // this slot has an area, the largest float is returned, as though the picture were shrunk
        // without limit.
        float least = std::numeric_limits<float>::max();
        const Vec2 texels(static_cast<float>(picture.Width()), static_cast<float>(picture.Height()));
        for (const DrawRun& run : std::span(data.Runs).subspan(batch.FirstRun, batch.RunCount)) {
            if (run.Slot != slot)
                continue;
            // Takes whole triangles only: from 6 with a count of 5, the one at 6 passes (8 < 11)
            // and the one at 9 does not (11 < 11).
            for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
                const float density = TexelsPerPixel(data, index, pixelsPerUnit, texels);
                // A density of 0 marks a triangle without area. Taken as a value, it would win as
                // the least and ask for the finest level.
                if (density <= 0)
                    continue;
                least = std::min(least, density);
                // At one texel per pixel or fewer, the finest level is needed already, so no
                // further triangle can change the answer.
                if (least <= 1)
                    return least;
            }
        }
        return least;
    }

    /// Along the screen axis where the texture is squeezed most; 0 for a triangle without area.
    static float TexelsPerPixel(const DrawData& data, std::uint32_t first, Vec2 pixelsPerUnit, Vec2 texels) {
        const PackedVertex& a = data.Vertices[data.Indices[first]];
        const PackedVertex& b = data.Vertices[data.Indices[first + 1]];
        const PackedVertex& c = data.Vertices[data.Indices[first + 2]];
        // The columns are the edges from a to b and from a to c, in pixels here and in texels
        // below. Multiplying the texel edges by the inverse of the pixel edges gives the texels
        // passed per pixel. Edges of 100 pixels right and up that span 200 and 400 texels give
        // steps of 2 and 4, so the density is 4.
        const glm::mat2 places{(b.X - a.X) * pixelsPerUnit.x, (b.Y - a.Y) * pixelsPerUnit.y,
                               (c.X - a.X) * pixelsPerUnit.x, (c.Y - a.Y) * pixelsPerUnit.y};
        const float area = glm::determinant(places);
        // The determinant is negative for the other winding, hence the absolute value. Close to 0
        // the inverse below would divide by almost nothing.
        if (std::abs(area) < 1e-4f)
            return 0;
        const glm::mat2 coordinates{(b.U - a.U) * texels.x, (b.V - a.V) * texels.y, (c.U - a.U) * texels.x,
                                    (c.V - a.V) * texels.y};
        // Columns: the texel steps for one pixel right and one pixel up.
        const glm::mat2 steps = coordinates * glm::inverse(places);
        const float exact = std::max(glm::length(steps[0]), glm::length(steps[1]));
        // A software rasteriser may take the largest single step instead of the length, which is up to a half level
        // finer; the smaller of the two is safe for both.
        const float largestStep =
            std::max({std::abs(steps[0].x), std::abs(steps[0].y), std::abs(steps[1].x), std::abs(steps[1].y)});
        // For a picture turned by 45 degrees with a step 2 texels long, the single steps are 1.41,
        // and that is returned: half a level finer than the length gives.
        return std::min(exact, largestStep);
    }

    void PlayRecording(const RenderTexture& texture) {
        GlTexture& copy = _textures.For(texture);
        if (copy.Revision != texture.Revision()) {
            // Noted before playing, so that a recording which leads back to this texture finds it
            // up to date instead of playing it without end.
            copy.Revision = texture.Revision();
            Execute(texture.Recording()->Data(), SurfaceOf(texture), {0, 0, 0, 0});
        }
    }

    // Asks for no detail, because PrepareTextures has settled it before any triangle is drawn.
    void Bind(int unit, const Texture& texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, _textures.For(texture).Id);
    }

    void DrawTriangles(const DrawBatch& batch, std::span<const DrawRun> runs, const std::array<float, 6>& view) {
        const bool writesMask = batch.Stencil.Does == StencilState::Action::Write;
        // A single run takes this way too: its shading is known, so the shader for just that one
        // can be used, with the texture in unit 0.
        if (_callPerRun || runs.size() == 1) {
            for (const DrawRun& run : runs) {
                _shaders.Use(run.Shading, writesMask, view);
                Bind(0, *batch.Textures[run.Slot]);
                DrawIndices(run.FirstIndex, run.IndexCount);
            }
            return;
        }
        _shaders.Use(std::nullopt, writesMask, view);
        // Unused units are filled too: one of them might still hold the texture being drawn into.
        for (int unit = 0; unit < DrawBatch::MaxTextures; ++unit) {
            Bind(unit, *batch.Textures[unit < batch.TextureCount ? unit : 0]);
        }
        // One call covers all the runs, so they must follow each other without gaps in the index
        // buffer, and there must be at least one. Runs at 30 with 12 indices and at 42 with 6 give
        // 42 + 6 - 30 = 18 indices from 30.
        const std::uint32_t first = runs.front().FirstIndex;
        DrawIndices(first, runs.back().FirstIndex + runs.back().IndexCount - first);
    }

    GlShaders _shaders;
    GlTextures _textures;
    GlGrading _grading;
    Surface _canvas;
    GLuint _canvasColor = 0;
    GLuint _canvasStencil = 0;
    bool _callPerRun;
    bool _drawsOnScreen = false;
    /// What the vertex buffer holds within the frame; a frame's list may reuse the memory of the last one's.
    std::span<const PackedVertex> _verticesHeld;
    GLuint _vertexArray = 0;
    std::array<GLuint, 2> _buffers{};
};

// Automatic draws run by run on a software rasteriser and in whole batches elsewhere. The context
// must be current already, since the renderer's name is asked for here.
GraphicsDevice::GraphicsDevice(Strategy strategy)
    : _backend(std::make_unique<Backend>(strategy == Strategy::Automatic ? IsSoftwareRasteriser()
                                                                         : strategy == Strategy::CallPerRun)) {}

// Defined here because the unique_ptr needs the complete Backend to delete it.
GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::Preload(const Texture& picture) {
    _backend->Preload(picture);
}

bool GraphicsDevice::Has(const Texture& picture) const {
    return _backend->Has(picture);
}

size_t GraphicsDevice::TextureBytes() const {
    return _backend->TextureBytes();
}

const TakenIn& GraphicsDevice::TakenIn() const {
    return _backend->TakenIn();
}

bool GraphicsDevice::Draw(const DrawList& list, int width, int height, const std::vector<Rect>& within,
                          const std::vector<bool>& unchanged) {
    return Draw(list.Data(), width, height, within, unchanged);
}

namespace {

/// The frame with only the triangles on the screen that reach into the part: a part then costs what lies in it,
/// not another pass over the whole list. Passes into textures, graded and turned ones are kept whole.
class TrianglesWithin {
public:
    // Keeps a reference to `data`, which must outlive this object. Bounds are stored in the order
    // of batches, runs and triangles, and Of walks them in that same order.
    TrianglesWithin(const DrawData& data, int width, int height) : _data(data) {
        // Each triangle's bounds once, for all the parts.
        _bounds.reserve(data.Indices.size() / 3);
        for (const DrawBatch& batch : data.Batches) {
            const DrawPass& pass = data.Passes[batch.Pass];
            const Vec2 scale(static_cast<float>(width) / pass.View.Width,
                             static_cast<float>(height) / pass.View.Height);
            for (const DrawRun& run : std::span(data.Runs).subspan(batch.FirstRun, batch.RunCount)) {
                for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount; index += 3) {
                    Vec2 low(INFINITY);
                    Vec2 high(-INFINITY);
                    for (std::uint32_t corner = 0; corner < 3; ++corner) {
                        const PackedVertex& vertex = data.Vertices[data.Indices[index + corner]];
                        const Vec2 pixel = (Vec2(vertex.X, vertex.Y) - Vec2(pass.View.X, pass.View.Y)) * scale;
                        low = glm::min(low, pixel);
                        high = glm::max(high, pixel);
                    }
                    // Stored even for passes that are kept whole, whose bounds are not used:
                    // leaving one out would shift all that follow.
                    _bounds.push_back(Rect::FromMinMax(low, high));
                }
            }
        }
    }

    // The result refers to memory that the next call overwrites, so one part has to be drawn
    // before the next is asked for.
    const DrawData& Of(const Rect& part) {
        // A triangle's pixels lie within its bounds but for the rasteriser's rounding.
        const Rect reach =
            Rect::FromMinMax(Vec2(part.X, part.Y) - 1.0f, Vec2(part.X + part.Width, part.Y + part.Height) + 1.0f);
        // Only what drawing reads: the pieces and covers are the window's.
        _culled.Passes = _data.Passes;
        _culled.Vertices = _data.Vertices;
        _culled.CoversScreen = _data.CoversScreen;
        _culled.Batches.clear();
        _culled.Runs.clear();
        _indices.clear();
        auto bounds = _bounds.begin();
        for (const DrawBatch& batch : _data.Batches) {
            const DrawPass& pass = _data.Passes[batch.Pass];
            // Bounds are worked out without the roll, so for a turned pass they do not say where
            // its triangles land.
            const bool whole = pass.Target || pass.Grading || pass.Roll != 0;
            DrawBatch& kept = _culled.Batches.emplace_back(batch);
            kept.FirstRun = static_cast<int>(_culled.Runs.size());
            for (const DrawRun& run : std::span(_data.Runs).subspan(batch.FirstRun, batch.RunCount)) {
                DrawRun keptRun = run;
                // The kept triangles are packed anew: if the first run keeps two triangles, it has
                // indices 0 to 5 and the next starts at 6. The runs thus stay without gaps, as
                // DrawTriangles needs.
                keptRun.FirstIndex = static_cast<std::uint32_t>(_indices.size());
                // The bounds advance in the loop's own step, for triangles that are left out as
                // well, to stay in line with the indices.
                for (std::uint32_t index = run.FirstIndex; index + 2 < run.FirstIndex + run.IndexCount;
                     index += 3, ++bounds) {
                    if (whole || Reaches(*bounds, reach))
                        _indices.insert(_indices.end(), _data.Indices.begin() + index,
                                        _data.Indices.begin() + index + 3);
                }
                keptRun.IndexCount = static_cast<std::uint32_t>(_indices.size()) - keptRun.FirstIndex;
                if (keptRun.IndexCount > 0)
                    _culled.Runs.push_back(keptRun);
            }
            kept.RunCount = static_cast<int>(_culled.Runs.size()) - kept.FirstRun;
            // DrawTriangles reads a batch's first and last run, so a batch without any must not
            // remain. Its pass stays in the list, which keeps the pass numbers of the other
            // batches valid.
            if (kept.RunCount == 0)
                _culled.Batches.pop_back();
        }
        // Set last, because the vector may move its memory while it grows.
        _culled.Indices = _indices;
        return _culled;
    }

private:
    // Bounds that merely touch count as reaching. A triangle too many costs only time, since the
    // scissor cuts it off, while a missing one would leave a hole.
    static bool Reaches(const Rect& bounds, const Rect& reach) {
        return bounds.X + bounds.Width >= reach.X && bounds.Y + bounds.Height >= reach.Y &&
               bounds.X <= reach.X + reach.Width && bounds.Y <= reach.Y + reach.Height;
    }

    const DrawData& _data;
    std::vector<Rect> _bounds;
    DrawData _culled;
    std::vector<std::uint32_t> _indices;
};

}

// Returns true when the whole canvas was drawn, and false when only the parts in `within` were. An
// empty `within` asks for the whole.
bool GraphicsDevice::Draw(const DrawData& data, int width, int height, const std::vector<Rect>& within,
                          const std::vector<bool>& unchanged) {
    _backend->BeginFrame(width, height);
    Surface canvas = _backend->Canvas(width, height);
    if (within.empty()) {
        _backend->Execute(data, canvas, {0, 0, 0, 1}, unchanged);
        return true;
    }
    // The passes into textures are drawn with the first part only.
    const std::vector<bool> drawn(data.Passes.size(), true);
    TrianglesWithin culling(data, width, height);
    for (const Rect& part : within) {
        canvas.Within = part;
        _backend->Execute(culling.Of(part), canvas, {0, 0, 0, 1}, &part == within.data() ? unchanged : drawn, &data);
    }
    if (!_backend->AnyResized())
        return false;
    // The rest of the screen shows a picture as it was drawn from its copy before.
    canvas.Within.reset();
    _backend->Execute(data, canvas, {0, 0, 0, 1}, drawn);
    return true;
}

void GraphicsDevice::DrawOnScreen() {
    _backend->DrawOnScreen();
}

// Boxes are rounded outwards and cut to the screen: X -5.5 with a width of 20 becomes -6 to 15,
// then 0 to 15. No parts at all means the whole screen, but parts that all lie outside it give no
// boxes.
std::vector<PixelBox> GraphicsDevice::BoxesOf(const std::vector<Rect>& parts, int width, int height) {
    const PixelBox screen{0, 0, width, height};
    std::vector<PixelBox> boxes;
    for (const Rect& part : parts) {
        if (const PixelBox box = Intersect(BoxOf(part), screen); box.Width > 0 && box.Height > 0)
            boxes.push_back(box);
    }
    if (parts.empty())
        boxes.push_back(screen);
    return boxes;
}

// Goes by the size of the last canvas, so it belongs after Draw. When drawing goes straight to the
// screen nothing is copied, but the boxes are returned all the same.
std::vector<PixelBox> GraphicsDevice::Show(const std::vector<Rect>& parts) {
    std::vector<PixelBox> boxes = BoxesOf(parts, _backend->CanvasWidth(), _backend->CanvasHeight());
    _backend->ShowCanvas(boxes);
    return boxes;
}

namespace {

// Rows come bottom first, as the framebuffers read here store them. Four bytes to a pixel keep
// rows aligned to the library's default of four, so no padding creeps in between them.
Bitmap ReadBack(GLuint framebuffer, const PixelBox& box) {
    Bitmap picture(box.Width, box.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(box.X, box.Y, box.Width, box.Height, GL_RGBA, GL_UNSIGNED_BYTE, picture.Bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return picture;
}

}

Bitmap GraphicsDevice::OnScreen(const PixelBox& box) {
    return ReadBack(0, box);
}

// Asking for the size that the canvas already has returns it untouched. Before the first frame the
// size is 0, for which no storage can be made, hence at least 1.
Bitmap GraphicsDevice::Shown(std::optional<PixelBox> box) {
    const Surface canvas =
        _backend->Canvas(std::max(_backend->CanvasWidth(), 1), std::max(_backend->CanvasHeight(), 1));
    return ReadBack(canvas.Framebuffer, box.value_or(PixelBox{0, 0, canvas.Width, canvas.Height}));
}

Bitmap GraphicsDevice::Capture(const DrawList& list, int width, int height) {
    _backend->BeginFrame(width, height);
    // Held until the pixels have been read, because the copy behind `surface` may go once its
    // texture does.
    const auto target = RenderTexture::Create(width, height);
    const Surface surface = _backend->SurfaceOf(*target);
    _backend->Execute(list.Data(), surface, {0, 0, 0, 1});

    Bitmap picture(surface.Width, surface.Height);
    // Bound again because the last pass may have drawn into another framebuffer. The target is
    // flipped while drawing, so its top row comes out first, unlike in ReadBack.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
    glReadPixels(0, 0, picture.Width, picture.Height, GL_RGBA, GL_UNSIGNED_BYTE, picture.Bytes.data());
    // Passes may leave pixels that are not opaque. As colours are premultiplied, raising the alpha
    // alone shows them over black: (128, 0, 0, 128) becomes (128, 0, 0, 255).
    for (size_t alpha = 3; alpha < picture.Bytes.size(); alpha += 4) {
        picture.Bytes[alpha] = 255;
    }
    return picture;
}

}
