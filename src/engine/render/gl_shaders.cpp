/*
 * Builds the sprite shader's variants from one pair of sources by putting different defines in
 * front, and selects one for drawing. Use picks a slot, has Build fill it on first need, and then
 * sets the view. Build goes through LinkProgram, which also serves shaders with sources of their
 * own. A failure throws before the slot is filled, so a later Use tries again.
 */
#include "engine/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace Pelagrin {

namespace {

// The centre is the position that lands on clip (0, 0): a scale of 0.5 and an offset of -1 give 2.
// The scale must therefore not be 0. Turning happens before scaling, so a view that is not square
// does not skew the picture. A uRoll of (1, 0) turns nothing; (0, 1) takes (3, 0) from the centre
// to (0, -3).
constexpr const char* VertexSource = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec2 aParameters;
layout(location = 2) in vec4 aTint;
layout(location = 3) in vec4 aFill;
layout(location = 4) in vec4 aSlotShadingGrey;
uniform vec4 uView;
uniform vec2 uRoll;
out vec2 vUv;
out vec4 vTint;
out vec3 vParameters;
flat out vec4 vFill;
flat out ivec2 vSlotShading;

void main() {
    // A rolled camera turns the world the other way about the centre of its view.
    vec2 centre = -uView.zw / uView.xy;
    vec2 away = aPositionUv.xy - centre;
    away = vec2(away.x * uRoll.x + away.y * uRoll.y, away.y * uRoll.x - away.x * uRoll.y);
    gl_Position = vec4((centre + away) * uView.xy + uView.zw, 0.0, 1.0);
    vUv = aPositionUv.zw;
    vTint = aTint;
    vParameters = vec3(aParameters, aSlotShadingGrey.z / 255.0);
    vFill = aFill;
    vSlotShading = ivec2(aSlotShadingGrey.xy);
}
)";

// GLSL ES 3.00 allows only constant indices into sampler arrays, hence the switch. Colours are
// premultiplied, so Effect scales fill and light by alpha and caps the sum there. Coverage is a
// ramp about the threshold: at 0.5, with a change of 0.1 and no softness, fields of 0.45, 0.5 and
// 0.55 give 0, 0.5 and 1. The derivatives are taken ahead of the shading branches, as they are
// undefined where neighbouring pixels branch apart. The mask's discard keeps texels under half
// alpha out of the stencil and is decided before the tint.
constexpr const char* FragmentSource = R"(
precision highp float;
uniform sampler2D uTextures[8];
in vec2 vUv;
in vec4 vTint;
in vec3 vParameters;
flat in vec4 vFill;
flat in ivec2 vSlotShading;
out vec4 oColor;

// Leans towards the larger mipmap, which keeps pictures crisp in a window of any size.
const float Bias = -0.45;

vec4 Sample() {
#ifdef SHADING
    return texture(uTextures[0], vUv, Bias);
#else
    switch (vSlotShading.x) {
    case 0: return texture(uTextures[0], vUv, Bias);
    case 1: return texture(uTextures[1], vUv, Bias);
    case 2: return texture(uTextures[2], vUv, Bias);
    case 3: return texture(uTextures[3], vUv, Bias);
    case 4: return texture(uTextures[4], vUv, Bias);
    case 5: return texture(uTextures[5], vUv, Bias);
    case 6: return texture(uTextures[6], vUv, Bias);
    default: return texture(uTextures[7], vUv, Bias);
    }
#endif
}

vec4 Effect(vec4 texel) {
    vec3 color = mix(texel.rgb, vec3(dot(texel.rgb, vec3(0.299, 0.587, 0.114))), vParameters.z);
    color = mix(color, vFill.rgb * texel.a, vFill.a);
    float light = (1.0 - smoothstep(0.2, 1.0, abs(vParameters.x))) * vParameters.y;
    return vec4(min(color + light * texel.a, texel.a), texel.a);
}

float Coverage(float field, float changePerPixel) {
    return clamp((field - vParameters.x) / max(changePerPixel + vParameters.y, 0.002) + 0.5, 0.0, 1.0);
}

void main() {
#ifdef SHADING
    const int shading = SHADING;
#else
    int shading = vSlotShading.y;
#endif
    vec4 texel = Sample();
    float changePerPixel = length(vec2(length(dFdx(vUv)), length(dFdy(vUv)))) * 0.7071 * FIELD_PER_UV;
    if (shading == 1) {
        texel = Effect(texel);
    } else if (shading == 2) {
        texel = vec4(Coverage(texel.r, changePerPixel));
    }
#ifdef WRITES_MASK
    if (texel.a < 0.5) {
        discard;
    }
#endif
    oColor = texel * vTint;
}
)";

// On failure only the shader is deleted here; the program stays the caller's to delete.
void Attach(GLuint program, GLenum stage, const std::string& source, std::string_view what) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string(what) + " did not compile: " + log.data());
    }
    glAttachShader(program, shader);
    // An attached shader is only marked for deletion and goes with its program.
    glDeleteShader(shader);
}

GLuint Build(std::optional<Shading> shading, bool writesMask) {
    // The version must be the very first line, so the sources leave it out and get it from this
    // header.
    std::string header = "#version 300 es\n";
    // The added ".0" makes a float literal, since GLSL ES does not convert integers by itself.
    header += "#define FIELD_PER_UV " + std::to_string(DistanceFieldPageSize / DistanceFieldRange) + ".0\n";
    if (shading) {
        // The enumerator's number is what the shader compares with 1 and 2, so both must change
        // together.
        header += "#define SHADING " + std::to_string(static_cast<int>(*shading)) + "\n";
    }
    if (writesMask) {
        header += "#define WRITES_MASK\n";
    }
    const GLuint program = LinkProgram(header + VertexSource, header + FragmentSource, "The sprite shader");
    constexpr std::array<GLint, DrawBatch::MaxTextures> Units{0, 1, 2, 3, 4, 5, 6, 7};
    glUseProgram(program);
    // A fixed shading reads element 0 alone, so one unit is set; otherwise element n gets unit n,
    // for vertices to choose by slot.
    glUniform1iv(glGetUniformLocation(program, "uTextures"), shading ? 1 : Units.size(), Units.data());
    return program;
}

}

unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string_view what) {
    const GLuint program = glCreateProgram();
    try {
        Attach(program, GL_VERTEX_SHADER, vertexSource, what);
        Attach(program, GL_FRAGMENT_SHADER, fragmentSource, what);
    } catch (...) {
        // This also releases a vertex shader already attached when the fragment shader fails.
        glDeleteProgram(program);
        throw;
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        throw std::runtime_error(std::string(what) + " did not link");
    }
    return program;
}

GlShaders::~GlShaders() {
    for (const Program& program : _programs) {
        glDeleteProgram(program.Id);
    }
}

void GlShaders::Use(std::optional<Shading> shading, bool writesMask, const std::array<float, 6>& view) {
    // Slots 0 to 2 are the fixed shadings, 3 follows the vertices, and 4 more means the mask:
    // shading 2 with a mask is slot 6, none with a mask 7. A further shading numbered 3 would
    // share a slot with the variant that follows the vertices.
    Program& program = _programs[(shading ? static_cast<int>(*shading) : 3) + (writesMask ? 4 : 0)];
    if (program.Id == 0) {
        program.Id = Build(shading, writesMask);
        program.ViewLocation = glGetUniformLocation(program.Id, "uView");
        program.RollLocation = glGetUniformLocation(program.Id, "uRoll");
    }
    glUseProgram(program.Id);
    // Uniforms are kept per program, so the view is sent on every call; another variant may have
    // been given the last one. The first four floats are scale and offset, the last two the roll.
    glUniform4fv(program.ViewLocation, 1, view.data());
    glUniform2fv(program.RollLocation, 1, view.data() + 4);
}

}
