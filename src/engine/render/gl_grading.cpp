/*
 * Draws a pass into a picture of its own and then brings it onto the target with its colours
 * changed through a lookup table. The order is Framebuffer, the pass's drawing, binding and
 * setting up the target, then Compose, which samples the texture that Framebuffer made. The GL
 * objects are made on first need and kept between frames, so the calls and the destructor need the
 * same context current.
 */
#include "engine/render/gl_grading.h"

#include <GLES3/gl3.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/color_grading.h"
#include "engine/render/gl_shaders.h"

namespace Pelagrin {

namespace {

// One triangle that covers the target; the picture is read pixel for pixel, so it needs no coordinates.
constexpr const char* VertexSource = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture is premultiplied, so the colour is divided by alpha before the lookup and multiplied
// again after it; clear texels return early, which avoids a division by zero. A uBlend of 0 gives
// the graded colour in full, 1 the colour as it was. With 16 entries an axis runs from 0.5 / 16 =
// 0.03125 to 0.96875. Fetching by gl_FragCoord means that picture and target must share their
// origin.
constexpr const char* FragmentSource = R"(#version 300 es
precision highp float;
uniform sampler2D uPicture;
uniform highp sampler3D uLookup;
uniform float uBlend;
uniform float uSize;
out vec4 oColor;

void main() {
    vec4 texel = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
    if (texel.a <= 0.0) {
        oColor = texel;
        return;
    }
    vec3 straight = clamp(texel.rgb / texel.a, 0.0, 1.0);
    // Texel centres: the ends of each axis fall on its first and last entries.
    vec3 graded = texture(uLookup, straight * ((uSize - 1.0) / uSize) + 0.5 / uSize).rgb;
    oColor = vec4(mix(graded, straight, uBlend) * texel.a, texel.a);
}
)";

}

// Names still at 0 are ignored by the delete calls, so an object that was never used needs no
// special case.
GlGrading::~GlGrading() {
    DropPicture();
    glDeleteProgram(_program);
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteTextures(1, &_lookupTexture);
}

// The zeros make the next Framebuffer call build everything again, and let this run twice without
// harm.
void GlGrading::DropPicture() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
    glDeleteRenderbuffers(1, &_stencil);
    _framebuffer = _color = _stencil = 0;
    _width = _height = 0;
}

// A picture of the same size is returned with its old contents and without being bound; a new one
// is left bound, its contents undefined. Callers should therefore bind and clear it themselves in
// both cases.
unsigned GlGrading::Framebuffer(int width, int height) {
    if (_framebuffer && _width == width && _height == height)
        return _framebuffer;
    // Storage made by glTexStorage2D cannot change its size, so a new size takes a new texture.
    DropPicture();
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &_stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencil);
    _width = width;
    _height = height;
    return _framebuffer;
}

unsigned GlGrading::LookupTexture(const std::shared_ptr<const ColorLookup>& lookup) {
    // Neither owner ordered before the other means the same control block. The weak pointer keeps
    // that block, so a new lookup at a reused address is not mistaken for the last one.
    if (_lookupTexture && !_lookup.owner_before(lookup) && !lookup.owner_before(_lookup) && !_lookup.expired())
        return _lookupTexture;
    if (!_lookupTexture)
        glGenTextures(1, &_lookupTexture);
    _lookup = lookup;
    // The strip's squares become the depth slices, blue growing with depth.
    const int size = lookup->Size();
    const Bitmap& strip = lookup->Strip();
    std::vector<std::uint8_t> cube(static_cast<size_t>(size) * size * size * 4);
    for (int blue = 0; blue < size; ++blue) {
        for (int green = 0; green < size; ++green) {
            // The strip holds its squares side by side, one for each blue, with green going down.
            // With size 16, blue 2 and green 3 read from x 32, y 3, and go to cube texel (2 * 16 +
            // 3) * 16 = 560.
            const std::uint8_t* row = &strip.Bytes[(static_cast<size_t>(green) * strip.Width + blue * size) * 4];
            std::copy_n(row, size * 4, &cube[((static_cast<size_t>(blue) * size + green) * size) * 4]);
        }
    }
    glBindTexture(GL_TEXTURE_3D, _lookupTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Unlike the picture's storage, this may be specified again under the same name, so a lookup
    // of another size reuses the texture.
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, size, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, cube.data());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return _lookupTexture;
}

void GlGrading::Compose(const std::shared_ptr<const ColorLookup>& lookup, float blend) {
    // If linking throws, _program stays 0 and the next call tries again. The sampler units belong
    // to the program's state, so setting them once is enough.
    if (!_program) {
        _program = LinkProgram(VertexSource, FragmentSource, "The grading shader");
        glUseProgram(_program);
        glUniform1i(glGetUniformLocation(_program, "uPicture"), 0);
        glUniform1i(glGetUniformLocation(_program, "uLookup"), 1);
        _blendLocation = glGetUniformLocation(_program, "uBlend");
        _sizeLocation = glGetUniformLocation(_program, "uSize");
        glGenVertexArrays(1, &_vertexArray);
    }
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glUseProgram(_program);
    glUniform1f(_blendLocation, blend);
    glUniform1f(_sizeLocation, static_cast<float>(lookup->Size()));
    // Unit 1 must be active before LookupTexture runs, since an upload binds the 3D texture to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, LookupTexture(lookup));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _color);
    glBindVertexArray(_vertexArray);
    // No attributes are read: the vertex numbers 0, 1 and 2 give the clip corners (-1, -1), (3,
    // -1) and (-1, 3), whose triangle holds the whole square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, 0);
    // The program and the picture on unit 0 stay bound; the picture must not be sampled while a
    // later pass draws into it.
    glActiveTexture(GL_TEXTURE0);
}

}
