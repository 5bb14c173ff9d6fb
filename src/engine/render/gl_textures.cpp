#include "engine/render/gl_textures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/render/page_cache.h"

namespace Pelagrin {

namespace {

/// Large opaque pictures (backgrounds) are kept in 16 bits: half the memory, and a step of at most 4 in 255.
bool IsSixteenBit(const Texture& texture) {
    return texture.GetKind() == Texture::Kind::Picture && texture.IsOpaque();
}

GLenum InternalFormat(const Texture& texture) {
    if (texture.GetKind() == Texture::Kind::DistanceField)
        return GL_R8;
    return IsSixteenBit(texture) ? GL_RGB565 : GL_RGBA8;
}

/// Rounds each channel to the nearest of its 5, 6 or 5 bits.
std::uint16_t ToSixteenBit(const std::uint8_t* pixel) {
    const auto round = [](std::uint8_t value, int top) { return static_cast<unsigned>((value * top + 127) / 255); };
    return static_cast<std::uint16_t>(round(pixel[0], 31) << 11 | round(pixel[1], 63) << 5 | round(pixel[2], 31));
}

}

size_t GlTexture::TexelBytes(const Texture& texture) {
    if (texture.GetKind() == Texture::Kind::DistanceField)
        return 1;
    return IsSixteenBit(texture) ? 2 : 4;
}

GlTexture::GlTexture(const Texture& source, bool blendsMipmaps, int firstLevel)
    : Source(source.weak_from_this()), FirstLevel(std::clamp(firstLevel, 0, source.Levels() - 1)) {
    const Texture::Kind kind = source.GetKind();
    const int levels = source.Levels() - FirstLevel;
    const int width = std::max(source.Width() >> FirstLevel, 1);
    const int height = std::max(source.Height() >> FirstLevel, 1);
    const GLint mipmapFilter = blendsMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;

    glGenTextures(1, &Id);
    glBindTexture(GL_TEXTURE_2D, Id);
    glTexStorage2D(GL_TEXTURE_2D, levels, InternalFormat(source), width, height);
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
    std::vector<std::uint16_t> packed;
    const bool isSixteenBit = IsSixteenBit(source);
    const auto upload = [&packed, isSixteenBit](int level, int x, int y, const Bitmap& pixels) {
        if (isSixteenBit && pixels.Channels == 4) {
            packed.resize(static_cast<size_t>(pixels.Width) * pixels.Height);
            for (size_t pixel = 0; pixel < packed.size(); ++pixel)
                packed[pixel] = ToSixteenBit(&pixels.Bytes[pixel * 4]);
            glTexSubImage2D(GL_TEXTURE_2D, level, x, y, pixels.Width, pixels.Height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                            packed.data());
            return;
        }
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, pixels.Width, pixels.Height,
                        pixels.Channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels.Bytes.data());
    };
    if (FirstLevel > 0)
        source.PaintLevelsFrom(FirstLevel, upload);
    else
        source.PaintSince(Revision, upload);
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
            const size_t pixel = GlTexture::TexelBytes(*source);
            for (int level = copy.FirstLevel; level < source->Levels(); ++level)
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

GlTexture& GlTextures::For(const Texture& picture, int finestLevel) {
    if (finestLevel < static_cast<int>(_pagesByFinestLevel.size()))
        ++_pagesByFinestLevel[std::max(finestLevel, 0)];
    // A copy that lacks levels is made anew whole; one that holds more than are sampled keeps them while it stays,
    // since making it again each time a picture grows and shrinks (a popup that opens, a tile that is lifted) would
    // cost the upload again and again.
    auto copy = _copies.find(&picture);
    if (copy != _copies.end() && copy->second.FirstLevel > finestLevel)
        _copies.erase(std::exchange(copy, _copies.end()));
    if (copy == _copies.end())
        copy = _copies.try_emplace(&picture, picture, _blendsMipmaps, finestLevel).first;
    GlTexture& made = copy->second;
    made.LastUsedFrame = _frame;
    made.FinestAsked = std::min(made.FinestAsked.value_or(finestLevel), finestLevel);
    return made;
}

bool GlTextures::MayLeaveOutLevels(const Texture& texture) {
    return texture.GetKind() == Texture::Kind::Picture && texture.BringsMipmaps() && texture.Levels() > 1;
}

int GlTextures::FinestLevelSampled(float texelsPerPixel) {
    // A little below the exact level of detail, for the hardware's rounding. Blending takes the levels on either
    // side of it; a software rasteriser that takes the nearest level was seen to take the one below, too.
    const float detail = std::log2(std::max(texelsPerPixel, 1e-6f)) - 0.03f;
    return static_cast<int>(std::clamp(std::floor(detail), 0.0f, 16.0f));
}

GlTextures::~GlTextures() {
    glDeleteFramebuffers(1, &_scratch);
    glDeleteTextures(1, &_scratchColor);
}

void GlTextures::FlushSoftwareScenes() {
    // A software rasteriser that draws on threads of its own keeps the textures that each of its frames drew with
    // until it takes that frame's bookkeeping up again, and it takes up the first that is free: those of the busier
    // frames before held whole pages long after they had gone, 40 MB on the main screen after a level. A run of
    // tiny frames, each handed over before the one before it is done, takes them all up again.
    if (_scratch == 0) {
        glGenTextures(1, &_scratchColor);
        glBindTexture(GL_TEXTURE_2D, _scratchColor);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 4, 4);
        glGenFramebuffers(1, &_scratch);
        glBindFramebuffer(GL_FRAMEBUFFER, _scratch);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _scratchColor, 0);
    }
    const bool scissors = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _scratch);
    for (int frame = 0; frame < SoftwareScenes; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    if (scissors)
        glEnable(GL_SCISSOR_TEST);
}

int GlTextures::UsualFinestLevel() const {
    const auto most = std::ranges::max_element(_lastPagesByFinestLevel);
    return *most == 0 ? 0 : static_cast<int>(most - _lastPagesByFinestLevel.begin());
}

void GlTextures::BeginFrame() {
    ++_frame;
    if (std::ranges::any_of(_pagesByFinestLevel, [](int count) { return count > 0; }))
        _lastPagesByFinestLevel = std::exchange(_pagesByFinestLevel, {});
    bool pageWent = false;
    for (auto entry = _copies.begin(); entry != _copies.end();) {
        GlTexture& copy = entry->second;
        const auto source = copy.Source.lock();
        const bool isIdle = _frame - copy.LastUsedFrame > PageCache::IdleFrames;
        bool goes =
            !source || (source->GetKind() == Texture::Kind::Picture && isIdle && PageCache::HoldersOf(*source) == 0);
        // A copy that holds finer levels than its drawing has sampled for a while goes too: the next frame that
        // draws with it makes it anew from the levels that frame samples.
        if (const std::optional<int> asked = std::exchange(copy.FinestAsked, std::nullopt)) {
            if (*asked <= copy.FirstLevel)
                copy.CoarserSince.reset();
            else if (!copy.CoarserSince)
                copy.CoarserSince = _frame;
            goes |= copy.CoarserSince && _frame - *copy.CoarserSince >= ShrinkFrames;
        }
        pageWent |= goes && source;
        entry = goes ? _copies.erase(entry) : std::next(entry);
    }
    if (pageWent && _flushesScenes)
        FlushSoftwareScenes();
#ifdef __GLIBC__
    // A page that goes takes the rasteriser's copies of it along, and with them often the last use of whole stretches
    // of the heap, which the heap would otherwise keep for good. This happens when a screen has closed, seldom.
    if (pageWent)
        malloc_trim(0);
#endif
}

}
