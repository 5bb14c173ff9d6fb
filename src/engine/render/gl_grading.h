#pragma once

#include <memory>

namespace Pelagrin {

class ColorLookup;

/// Graded passes: the picture that such a pass draws into, and its way onto the target through the lookup.
class GlGrading {
public:
    GlGrading() = default;
    GlGrading(const GlGrading&) = delete;
    GlGrading& operator=(const GlGrading&) = delete;
    ~GlGrading();

    /// The framebuffer of the picture, with a stencil, of that size; made anew when the size changes.
    unsigned Framebuffer(int width, int height);
    /// Draws the picture through the lookup into the bound framebuffer, pixel for pixel, over what is there. The
    /// viewport and the scissor must be set for the target; the vertex array bound before is bound again.
    void Compose(const std::shared_ptr<const ColorLookup>& lookup, float blend);

private:
    void DropPicture();
    unsigned LookupTexture(const std::shared_ptr<const ColorLookup>& lookup);

    unsigned _framebuffer = 0;
    unsigned _color = 0;
    unsigned _stencil = 0;
    int _width = 0;
    int _height = 0;
    unsigned _program = 0;
    int _blendLocation = -1;
    int _sizeLocation = -1;
    unsigned _vertexArray = 0;
    /// The last lookup uploaded, as a 3D texture.
    std::weak_ptr<const ColorLookup> _lookup;
    unsigned _lookupTexture = 0;
};

}
