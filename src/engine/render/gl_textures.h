#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/texture.h"

namespace Pelagrin {

/// The graphics library's copy of a texture.
class GlTexture {
public:
    GlTexture(const Texture& source, bool blendsMipmaps);
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    /// Uploads what `source` has gained since the last call.
    void Refresh(const Texture& source);

    std::weak_ptr<const Texture> Source;
    unsigned Id = 0;
    /// Only render textures have these two.
    unsigned Framebuffer = 0;
    unsigned Stencil = 0;
    int Revision = 0;
    int LastUsedFrame = 0;

private:
    void AttachFramebuffer(int width, int height);
};

/// Makes copies when they are first needed and drops those that no longer are: render textures and distance fields
/// when their source goes, pictures when they have gone undrawn for a while and the page cache does not hold them.
class GlTextures {
public:
    explicit GlTextures(bool blendsMipmaps) : _blendsMipmaps(blendsMipmaps) {}

    GlTexture& For(const Texture& texture);
    bool Has(const Texture& texture) const;
    /// What the copies take, mipmaps included.
    size_t Bytes() const;
    void BeginFrame();

private:
    std::unordered_map<const Texture*, GlTexture> _copies;
    bool _blendsMipmaps;
    int _frame = 0;
};

}
