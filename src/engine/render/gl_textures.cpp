#include "engine/render/gl_textures.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/page_cache.h"

namespace Pelagrin {

GlTexture::GlTexture(const Texture& source, bool blendsMipmaps) : Source(source.weak_from_this()) {
    const Texture::Kind kind = source.GetKind();
    const int levels = source.Levels();
    const GLint mipmapFilter = blendsMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;

    glGenTextures(1, &Id);
    glBindTexture(GL_TEXTURE_2D, Id);
    glTexStorage2D(GL_TEXTURE_2D, levels, kind == Texture::Kind::DistanceField ? GL_R8 : GL_RGBA8, source.Width(),
                   source.Height());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? mipmapFilter : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (kind == Texture::Kind::Target) {
        AttachFramebuffer(source.Width(), source.Height());
    }
}

GlTexture::~GlTexture() {
    glDeleteFramebuffers(1, &Framebuffer);
    glDeleteRenderbuffers(1, &Stencil);
    glDeleteTextures(1, &Id);
}

void GlTexture::AttachFramebuffer(int width, int height) {
    glGenRenderbuffers(1, &Stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, Stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Stencil);
    constexpr std::array<GLfloat, 4> Transparent{};
    glClearBufferfv(GL_COLOR, 0, Transparent.data());
}

void GlTexture::Refresh(const Texture& source) {
    if (Revision == source.Revision()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, Id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    source.PaintSince(Revision, [](int level, int x, int y, const Bitmap& pixels) {
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, pixels.Width, pixels.Height,
                        pixels.Channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels.Bytes.data());
    });
    if (source.Levels() > 1 && !source.BringsMipmaps()) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    Revision = source.Revision();
}

bool GlTextures::Has(const Texture& texture) const {
    return _copies.contains(&texture);
}

size_t GlTextures::Bytes() const {
    size_t bytes = 0;
    for (const auto& [texture, copy] : _copies) {
        if (const auto source = copy.Source.lock()) {
            const size_t pixel = source->GetKind() == Texture::Kind::DistanceField ? 1 : 4;
            for (int level = 0; level < source->Levels(); ++level)
                bytes += pixel * std::max(source->Width() >> level, 1) * std::max(source->Height() >> level, 1);
        }
    }
    return bytes;
}

GlTexture& GlTextures::For(const Texture& texture) {
    GlTexture& copy = _copies.try_emplace(&texture, texture, _blendsMipmaps).first->second;
    copy.LastUsedFrame = _frame;
    return copy;
}

void GlTextures::BeginFrame() {
    ++_frame;
    std::erase_if(_copies, [this](const auto& entry) {
        const GlTexture& copy = entry.second;
        const auto source = copy.Source.lock();
        const bool isIdle = _frame - copy.LastUsedFrame > PageCache::IdleFrames;
        return !source || (source->GetKind() == Texture::Kind::Picture && isIdle && PageCache::HoldersOf(*source) == 0);
    });
}

}
