#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Pelagrin {

struct Glyph;

/// A typeface and the fonts to try for characters that it lacks. Fonts last as long as the program.
class Font {
public:
    /// "view" (the interface), "bubble" (speech, lighter), "letter" (a hand, for what the story's people write),
    /// "chinese" or "symbols". Throws for any other name.
    static Font& Get(std::string_view name);
    static Font& Default();

    Font(std::string name, std::string pattern, std::string usualPath, float weight);
    ~Font();

    const std::string& Name() const { return _name; }

    /// The font's own glyph, else the first fallback's that has one, else a question mark.
    const Glyph& GlyphFor(char32_t character);

    /// Tried first to last.
    std::vector<Font*> Fallbacks;

private:
    struct Glyphs;

    const Glyph* OwnGlyph(char32_t character);

    std::string _name;
    std::string _pattern;
    std::string _usualPath;
    float _weight;
    std::unique_ptr<Glyphs> _glyphs;
};

}
