#include "engine/render/gl_textures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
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

/// Pictures smaller than this are kept whole: they cost little, and a texel more or less shows on them.
constexpr int LeastShrunkSide = 256;

int Shrunk(int size, int sixteenths) {
    return std::max((size * sixteenths + TextureDetail::Whole - 1) / TextureDetail::Whole, 1);
}

/// Shrinks a level that comes as bands of whole rows, top first, into one of a smaller size: each pixel the mean of
/// the part of the larger one that it covers (the colours are premultiplied, so that means mix them right). It hands
/// on bands of whole rows as they are done.
class Shrinker {
public:
    using Emit = std::function<void(int y, const Bitmap& rows)>;

    Shrinker(int fromWidth, int fromHeight, int width, int height, Emit emit)
        : _width(width), _height(height), _scaleY(static_cast<double>(height) / fromHeight), _emit(std::move(emit)),
          _row(static_cast<size_t>(width) * 4), _current(_row.size()), _next(_row.size()) {
        // Where each column of the larger level goes: a share to the column it starts in, the rest to the next.
        const double scaleX = static_cast<double>(width) / fromWidth;
        for (int column = 0; column < fromWidth; ++column) {
            const double start = column * scaleX;
            const double end = (column + 1) * scaleX;
            const int first = std::min(static_cast<int>(start), width - 1);
            const double inFirst = std::min(end, first + 1.0) - start;
            _columns.push_back({first, static_cast<float>(inFirst), static_cast<float>(scaleX - inFirst)});
        }
    }

    void Add(const Bitmap& band) {
        for (int row = 0; row < band.Height; ++row) {
            std::ranges::fill(_row, 0.0f);
            const std::uint8_t* pixel = &band.Bytes[static_cast<size_t>(row) * band.Width * 4];
            for (const Column& column : _columns) {
                float* first = &_row[static_cast<size_t>(column.First) * 4];
                const bool hasSecond = column.Second > 0 && column.First + 1 < _width;
                for (int channel = 0; channel < 4; ++channel) {
                    first[channel] += column.Share * pixel[channel];
                    if (hasSecond)
                        first[4 + channel] += column.Second * pixel[channel];
                }
                pixel += 4;
            }
            AddRow();
        }
    }

    void Finish() {
        while (_done < _height) {
            Complete();
        }
        Flush();
    }

private:
    struct Column {
        int First;
        float Share;
        float Second;
    };

    void AddRow() {
        const double start = _fromRow * _scaleY;
        const double end = ++_fromRow * _scaleY;
        const double inCurrent = std::min(end, _done + 1.0) - start;
        for (size_t index = 0; index < _row.size(); ++index)
            _current[index] += static_cast<float>(inCurrent) * _row[index];
        if (end >= _done + 1.0 - 1e-9) {
            const auto rest = static_cast<float>(end - (_done + 1.0));
            for (size_t index = 0; index < _row.size(); ++index)
                _next[index] += rest * _row[index];
            Complete();
        }
    }

    void Complete() {
        if (_done >= _height)
            return;
        if (_band.Width == 0) {
            _band = Bitmap(_width, BandRows);
            _bandRows = 0;
        }
        std::uint8_t* out = &_band.Bytes[static_cast<size_t>(_bandRows) * _width * 4];
        for (const float value : _current)
            *out++ = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
        std::swap(_current, _next);
        std::ranges::fill(_next, 0.0f);
        ++_done;
        if (++_bandRows == BandRows)
            Flush();
    }

    void Flush() {
        if (_bandRows == 0)
            return;
        _band.Height = _bandRows;
        _band.Bytes.resize(static_cast<size_t>(_bandRows) * _width * 4);
        _emit(_done - _bandRows, _band);
        _band = {};
        _bandRows = 0;
    }

    static constexpr int BandRows = 32;

    int _width;
    int _height;
    double _scaleY;
    Emit _emit;
    std::vector<Column> _columns;
    std::vector<float> _row;
    std::vector<float> _current;
    std::vector<float> _next;
    int _fromRow = 0;
    int _done = 0;
    Bitmap _band;
    int _bandRows = 0;
};

/// What a copy takes, mipmaps included.
size_t CopyBytes(const GlTexture& copy) {
    const auto source = copy.Source.lock();
    if (!source)
        return 0;
    const size_t pixel = GlTexture::TexelBytes(*source);
    size_t bytes = 0;
    for (int level = 0; level < copy.Levels; ++level)
        bytes += pixel * std::max(copy.Width >> level, 1) * std::max(copy.Height >> level, 1);
    return bytes;
}

}

size_t GlTexture::TexelBytes(const Texture& texture) {
    if (texture.GetKind() == Texture::Kind::DistanceField)
        return 1;
    return IsSixteenBit(texture) ? 2 : 4;
}

GlTexture::GlTexture(const Texture& source, bool blendsMipmaps, TextureDetail detail)
    : Source(source.weak_from_this()), Detail(detail) {
    const Texture::Kind kind = source.GetKind();
    Detail.FirstLevel = std::clamp(Detail.FirstLevel, 0, source.Levels() - 1);
    Levels = source.Levels() - Detail.FirstLevel;
    const int levelWidth = std::max(source.Width() >> Detail.FirstLevel, 1);
    const int levelHeight = std::max(source.Height() >> Detail.FirstLevel, 1);
    if (kind != Texture::Kind::Picture || !source.BringsMipmaps() ||
        std::max(levelWidth, levelHeight) < LeastShrunkSide)
        Detail.Sixteenths = TextureDetail::Whole;
    Detail.Sixteenths = std::clamp(Detail.Sixteenths, TextureDetail::Whole / 2, TextureDetail::Whole);
    Width = Shrunk(levelWidth, Detail.Sixteenths);
    Height = Shrunk(levelHeight, Detail.Sixteenths);
    const GLint mipmapFilter = blendsMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;

    glGenTextures(1, &Id);
    glBindTexture(GL_TEXTURE_2D, Id);
    glTexStorage2D(GL_TEXTURE_2D, Levels, InternalFormat(source), Width, Height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Levels > 1 ? mipmapFilter : GL_LINEAR);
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
    if (Detail.Sixteenths != TextureDetail::Whole) {
        // Each level shrunk as it comes, to the size of the copy's own.
        std::optional<Shrinker> shrinker;
        int shrinking = -1;
        const int fromWidth = std::max(source.Width() >> Detail.FirstLevel, 1);
        const int fromHeight = std::max(source.Height() >> Detail.FirstLevel, 1);
        source.PaintLevelsFrom(Detail.FirstLevel, [&](int level, int, int, const Bitmap& pixels) {
            if (level != shrinking) {
                if (shrinker)
                    shrinker->Finish();
                shrinking = level;
                shrinker.emplace(std::max(fromWidth >> level, 1), std::max(fromHeight >> level, 1),
                                 std::max(Width >> level, 1), std::max(Height >> level, 1),
                                 [&, level](int y, const Bitmap& rows) { upload(level, 0, y, rows); });
            }
            shrinker->Add(pixels);
        });
        if (shrinker)
            shrinker->Finish();
    } else if (Detail.FirstLevel > 0) {
        source.PaintLevelsFrom(Detail.FirstLevel, upload);
    } else {
        source.PaintSince(Revision, upload);
    }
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
    for (const auto& [texture, copy] : _copies)
        bytes += CopyBytes(copy);
    return bytes;
}

bool GlTextures::UsedInThisFrame(const Texture& texture) const {
    const auto copy = _copies.find(&texture);
    return copy != _copies.end() && copy->second.LastUsedFrame == _frame;
}

void GlTextures::DropBlank(const Texture& target) {
    _copies.erase(&target);
}

void GlTextures::NoteTakenIn(const Texture& texture) {
    if (texture.GetKind() != Texture::Kind::Picture)
        return;
    ++_takenIn.Pages;
    if (std::exchange(_frameTakenIn, _frame) != _frame)
        ++_takenIn.Frames;
}

GlTexture& GlTextures::For(const Texture& texture) {
    const auto [copy, isNew] = _copies.try_emplace(&texture, texture, _blendsMipmaps);
    if (isNew)
        NoteTakenIn(texture);
    copy->second.LastUsedFrame = _frame;
    copy->second.LastUsedAt = _now;
    return copy->second;
}

GlTexture& GlTextures::For(const Texture& picture, TextureDetail detail) {
    ++_pagesByDetail[{detail.FirstLevel, detail.Sixteenths}];
    const float asked = detail.Resolution();
    // A copy coarser than is sampled is made anew, whole; one finer keeps its detail while it stays, since making it
    // again each time a picture grows and shrinks (a popup that opens, a tile that is lifted) would cost the upload
    // again and again.
    auto copy = _copies.find(&picture);
    if (copy != _copies.end() && copy->second.Detail.Resolution() < detail.Resolution()) {
        _copies.erase(std::exchange(copy, _copies.end()));
        _resized.insert(&picture);
        // A picture that grows asks for a little more in every frame: its level is taken whole at once.
        detail.Sixteenths = TextureDetail::Whole;
    }
    if (copy == _copies.end()) {
        copy = _copies.try_emplace(&picture, picture, _blendsMipmaps, detail).first;
        _anyResized |= _resized.erase(&picture) > 0;
        NoteTakenIn(picture);
    }
    GlTexture& made = copy->second;
    made.LastUsedFrame = _frame;
    made.LastUsedAt = _now;
    made.FinestAsked = std::max(made.FinestAsked.value_or(0.0f), asked);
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

TextureDetail GlTextures::DetailSampled(float texelsPerPixel) {
    const int level = FinestLevelSampled(texelsPerPixel);
    // What is left of the squeeze within that level, from 1 to 2, and the share of its size that keeps a texel to
    // about a pixel, rounded up.
    const float within = std::max(texelsPerPixel, 1e-6f) / static_cast<float>(1 << level);
    const auto sixteenths = static_cast<int>(std::ceil(TextureDetail::Whole / std::max(within, 1.0f) - 1e-3f));
    return {level, std::clamp(sixteenths, TextureDetail::Whole / 2, TextureDetail::Whole)};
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

void GlTextures::KeepWithin(size_t most, size_t reserve, std::vector<const Texture*> undrawn) {
    const size_t bytes = Bytes();
    size_t undrawnBytes = 0;
    for (const Texture* page : undrawn)
        undrawnBytes += CopyBytes(_copies.at(page));
    const size_t shown = bytes - undrawnBytes;
    const size_t allowed = std::max(most > shown ? most - shown : 0, reserve);
    if (undrawnBytes <= allowed)
        return;
    // The largest go first: the small pages that come and go most often cost least to keep.
    std::ranges::sort(undrawn, std::greater(), [&](const Texture* page) { return CopyBytes(_copies.at(page)); });
    for (const Texture* page : undrawn) {
        if (undrawnBytes <= allowed)
            break;
        undrawnBytes -= CopyBytes(_copies.at(page));
        _copies.erase(page);
    }
}

TextureDetail GlTextures::UsualDetail() const {
    const auto most = std::ranges::max_element(_lastPagesByDetail, {}, [](const auto& entry) { return entry.second; });
    return most == _lastPagesByDetail.end() ? TextureDetail{} : TextureDetail{most->first.first, most->first.second};
}

void GlTextures::BeginFrame(double now, size_t screenPixels) {
    ++_frame;
    _now = now;
    _anyResized = false;
    if (!_pagesByDetail.empty())
        _lastPagesByDetail = std::exchange(_pagesByDetail, {});
    const size_t bytesBefore = Bytes();
    std::vector<const Texture*> undrawn;
    for (auto entry = _copies.begin(); entry != _copies.end();) {
        GlTexture& copy = entry->second;
        const auto source = copy.Source.lock();
        // What the last frame did not draw shows nowhere, but may come back: it stays a while, unless held anyway.
        const bool mayGo = source && source->GetKind() == Texture::Kind::Picture && PageCache::HoldersOf(*source) == 0;
        const bool isUndrawn = mayGo && _frame - copy.LastUsedFrame > 1;
        bool goes = !source || (isUndrawn && now - copy.LastUsedAt > PageCache::KeptSeconds);
        // A copy that holds finer levels than its drawing has sampled for a while goes too: the next frame that
        // draws with it makes it anew from the levels that frame samples.
        if (const std::optional<float> asked = std::exchange(copy.FinestAsked, std::nullopt)) {
            if (*asked >= copy.Detail.Resolution())
                copy.CoarserSince.reset();
            else if (!copy.CoarserSince)
                copy.CoarserSince = _frame;
            if (copy.CoarserSince && _frame - *copy.CoarserSince >= ShrinkFrames) {
                goes = true;
                _resized.insert(entry->first);
            }
        }
        if (goes && !source)
            _resized.erase(entry->first);
        if (!goes && isUndrawn)
            undrawn.push_back(entry->first);
        entry = goes ? _copies.erase(entry) : std::next(entry);
    }
    const double screen = 4 * static_cast<double>(screenPixels);
    KeepWithin(static_cast<size_t>(PageCache::KeptScreens * screen),
               static_cast<size_t>(PageCache::ReservedScreens * screen), std::move(undrawn));
    const bool pageWent = Bytes() < bytesBefore;
    if (pageWent && _flushesScenes)
        FlushSoftwareScenes();
#ifdef __GLIBC__
    // A page that goes takes the rasteriser's copies of it along, and with them often the last use of whole stretches
    // of the heap, which the heap would otherwise keep for good. This happens when a screen has closed or is covered.
    if (pageWent)
        malloc_trim(0);
#endif
}

}
