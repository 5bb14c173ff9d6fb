#include "engine/render/graphics_device.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/render/gl_shaders.h"
#include "engine/render/gl_textures.h"

namespace Pelagrin {

namespace {

bool IsSoftwareRasteriser() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = text ? text : "";
    return name.starts_with("llvmpipe") || name.starts_with("softpipe") || name.find("SwiftShader") != name.npos;
}

const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): the library's convention
}

void DescribeAttribute(GLuint location, GLint size, GLenum type, bool normalized, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized, sizeof(PackedVertex), BufferOffset(offset));
}

void DrawIndices(std::uint32_t first, std::uint32_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   BufferOffset(first * sizeof(std::uint32_t)));
}

struct Surface {
    GLuint Framebuffer = 0;
    int Width = 0;
    int Height = 0;

    /// Textures keep their top row first, like pictures; only the window has its bottom row first.
    bool IsFlipped() const { return Framebuffer != 0; }
};

/// Scale and offset to clip space, then the cosine and sine of the roll.
std::array<float, 6> ViewToClip(const DrawPass& pass, const Surface& surface) {
    const Rect& view = pass.View;
    const float scaleX = 2 / view.Width;
    const float scaleY = (surface.IsFlipped() ? -2.0f : 2.0f) / view.Height;
    const float roll = glm::radians(pass.Roll);
    return {scaleX,         scaleY,        -(view.X + view.Width / 2) * scaleX, -(view.Y + view.Height / 2) * scaleY,
            std::cos(roll), std::sin(roll)};
}

void ApplyClip(const std::optional<Rect>& clip, const Rect& view, const Surface& surface) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const auto pixel = [](float share, int size) {
        return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    const int left = pixel((clip->X - view.X) / view.Width, surface.Width);
    const int right = pixel((clip->X + clip->Width - view.X) / view.Width, surface.Width);
    const int bottom = pixel((clip->Y - view.Y) / view.Height, surface.Height);
    const int top = pixel((clip->Y + clip->Height - view.Y) / view.Height, surface.Height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, surface.IsFlipped() ? surface.Height - top : bottom, right - left, top - bottom);
}

void ApplyStencil(const StencilState& stencil) {
    const bool paints = stencil.Does == StencilState::Action::Test;
    glColorMask(paints, paints, paints, paints);
    if (stencil.Bits == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(paints ? 0 : stencil.Bits);
    glStencilOp(GL_KEEP, GL_KEEP, paints ? GL_KEEP : GL_REPLACE);
    if (paints) {
        glStencilFunc(GL_EQUAL, stencil.Expected, stencil.Bits);
    } else {
        glStencilFunc(GL_ALWAYS, stencil.Does == StencilState::Action::Write ? stencil.Bits : 0, stencil.Bits);
    }
}

void ResetState() {
    glDisable(GL_SCISSOR_TEST);
    ApplyStencil({});
}

void Clear(const Color& color) {
    glClearColor(color.R * color.A, color.G * color.A, color.B * color.A, color.A);
    glClear(GL_COLOR_BUFFER_BIT);
}

void ClearSurface(const Surface& surface, const Color& color) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
    Clear(color);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
}

}

class GraphicsDevice::Backend {
public:
    explicit Backend(bool callPerRun) : _textures(!callPerRun), _callPerRun(callPerRun) {
        glGenVertexArrays(1, &_vertexArray);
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
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DITHER);
    }

    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    ~Backend() {
        glDeleteBuffers(2, _buffers.data());
        glDeleteVertexArrays(1, &_vertexArray);
    }

    void BeginFrame() {
        _textures.BeginFrame();
        glBindVertexArray(_vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    }

    void Preload(const Texture& picture) {
        GlTexture& copy = _textures.For(picture);
        copy.Stays = true;
        copy.Refresh(picture);
    }

    Surface SurfaceOf(const RenderTexture& texture) {
        return {_textures.For(texture).Framebuffer, texture.Width(), texture.Height()};
    }

    void Execute(const DrawData& data, const Surface& screen, const Color& backdrop) {
        PrepareTextures(data);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size_bytes()), data.Vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size_bytes()), data.Indices.data(),
                     GL_STREAM_DRAW);
        ClearSurface(screen, backdrop);

        auto batch = data.Batches.begin();
        for (int index = 0; index < static_cast<int>(data.Passes.size()); ++index) {
            const DrawPass& pass = data.Passes[index];
            const Surface surface = pass.Target ? SurfaceOf(*pass.Target) : screen;
            BeginPass(pass, surface);
            for (; batch != data.Batches.end() && batch->Pass == index; ++batch) {
                ApplyClip(batch->Clip, pass.View, surface);
                ApplyStencil(batch->Stencil);
                DrawTriangles(*batch, std::span(data.Runs).subspan(batch->FirstRun, batch->RunCount),
                              ViewToClip(pass, surface));
            }
            ResetState();
        }
    }

private:
    static void BeginPass(const DrawPass& pass, const Surface& surface) {
        glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
        glViewport(0, 0, surface.Width, surface.Height);
        if (pass.Clear) {
            ClearSurface(surface, *pass.Clear);
        }
    }

    /// Comes before a list's own drawing, because a render texture's recording reuses the buffers.
    void PrepareTextures(const DrawData& data) {
        for (const DrawBatch& batch : data.Batches) {
            for (const auto& texture : std::span(batch.Textures).first(batch.TextureCount)) {
                if (texture->GetKind() == Texture::Kind::Target) {
                    PlayRecording(static_cast<const RenderTexture&>(*texture));
                } else {
                    _textures.For(*texture).Refresh(*texture);
                }
            }
        }
    }

    void PlayRecording(const RenderTexture& texture) {
        GlTexture& copy = _textures.For(texture);
        if (copy.Revision != texture.Revision()) {
            copy.Revision = texture.Revision();
            Execute(texture.Recording()->Data(), SurfaceOf(texture), {0, 0, 0, 0});
        }
    }

    void Bind(int unit, const Texture& texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, _textures.For(texture).Id);
    }

    void DrawTriangles(const DrawBatch& batch, std::span<const DrawRun> runs, const std::array<float, 6>& view) {
        const bool writesMask = batch.Stencil.Does == StencilState::Action::Write;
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
        const std::uint32_t first = runs.front().FirstIndex;
        DrawIndices(first, runs.back().FirstIndex + runs.back().IndexCount - first);
    }

    GlShaders _shaders;
    GlTextures _textures;
    bool _callPerRun;
    GLuint _vertexArray = 0;
    std::array<GLuint, 2> _buffers{};
};

GraphicsDevice::GraphicsDevice(Strategy strategy)
    : _backend(std::make_unique<Backend>(strategy == Strategy::Automatic ? IsSoftwareRasteriser()
                                                                         : strategy == Strategy::CallPerRun)) {}

GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::Preload(const Texture& picture) {
    _backend->Preload(picture);
}

void GraphicsDevice::Draw(const DrawList& list, int width, int height) {
    _backend->BeginFrame();
    _backend->Execute(list.Data(), {0, width, height}, {0, 0, 0, 1});
}

Bitmap GraphicsDevice::Capture(const DrawList& list, int width, int height) {
    _backend->BeginFrame();
    const auto target = RenderTexture::Create(width, height);
    const Surface surface = _backend->SurfaceOf(*target);
    _backend->Execute(list.Data(), surface, {0, 0, 0, 1});

    Bitmap picture(surface.Width, surface.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
    glReadPixels(0, 0, picture.Width, picture.Height, GL_RGBA, GL_UNSIGNED_BYTE, picture.Bytes.data());
    for (size_t alpha = 3; alpha < picture.Bytes.size(); alpha += 4) {
        picture.Bytes[alpha] = 255;
    }
    return picture;
}

}
