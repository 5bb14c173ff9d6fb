/*
 * Keeps one set of shipped fonts and finds glyphs in them. A lookup goes through the font's own
 * cache, then its fallbacks' caches, then the question mark. Typefaces are opened and glyphs
 * loaded at their first use, and both are kept from then on.
 */
#include "engine/text/font.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/text/glyph.h"
#include "engine/text/typeface.h"

namespace Pelagrin {

namespace {

struct ShippedFonts {
    static constexpr const char* Rounded = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

    Font View{"view", "Comfortaa:bold", Rounded, 0.017f};
    Font Bubble{"bubble", "Comfortaa:bold", Rounded, 0.008f};
    Font Letter{"letter", "DkgHandwriting:bold", "/usr/share/fonts/truetype/fifthhorseman/dkgBd.ttf", 0.008f};
    Font Chinese{"chinese", "WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0.012f};
    Font Symbols{"symbols", "DejaVu Sans:bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0.002f};

    ShippedFonts() {
        // A lookup does not follow the fallbacks of a fallback, so each list must name every font
        // to try.
        View.Fallbacks = Bubble.Fallbacks = {&Symbols, &Chinese};
        Letter.Fallbacks = {&View, &Symbols, &Chinese};
    }
};

ShippedFonts& Shipped() {
    static ShippedFonts fonts;
    return fonts;
}

}

struct Font::Glyphs {
    std::unique_ptr<Typeface> Face;
    // An empty entry records that the font lacks the character, so it is looked up just once.
    // Growing the map does not move its entries, so pointers to glyphs stay valid.
    std::unordered_map<char32_t, std::optional<Glyph>> Known;
};

Font& Font::Get(std::string_view name) {
    ShippedFonts& fonts = Shipped();
    for (Font* font : {&fonts.View, &fonts.Bubble, &fonts.Letter, &fonts.Chinese, &fonts.Symbols}) {
        if (font->Name() == name) {
            return *font;
        }
    }
    throw std::runtime_error("Unknown font \"" + std::string(name) + "\"");
}

Font& Font::Default() {
    return Shipped().View;
}

Font::Font(std::string name, std::string pattern, std::string usualPath, float weight)
    : _name(std::move(name)), _pattern(std::move(pattern)), _usualPath(std::move(usualPath)), _weight(weight) {}

// Defined here because destroying the glyphs needs their complete type, which the header only
// declares.
Font::~Font() = default;

const Glyph& Font::GlyphFor(char32_t character) {
    const Glyph* glyph = OwnGlyph(character);
    for (size_t i = 0; !glyph && i < Fallbacks.size(); ++i) {
        glyph = Fallbacks[i]->OwnGlyph(character);
    }
    if (!glyph) {
        glyph = OwnGlyph(U'?');
    }
    // Used when even the question mark is missing: nothing to draw, but half an em of advance.
    static const Glyph blank{.Advance = 0.5f};
    return glyph ? *glyph : blank;
}

const Glyph* Font::OwnGlyph(char32_t character) {
    if (!_glyphs) {
        _glyphs = std::make_unique<Glyphs>(Glyphs{Typeface::Open(_pattern, _usualPath)});
    }
    const auto [entry, isNew] = _glyphs->Known.try_emplace(character);
    // Without a typeface, each character gets an empty entry and the fallbacks take over. Index 0
    // means that the typeface has no such character.
    if (isNew && _glyphs->Face) {
        if (const unsigned index = _glyphs->Face->IndexOf(character)) {
            entry->second = Glyph::Load(*_glyphs->Face, index, _weight);
        }
    }
    return entry->second ? &*entry->second : nullptr;
}

}
