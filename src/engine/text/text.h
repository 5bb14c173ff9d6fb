#pragma once

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace Pelagrin {

ENUM(TextAlign, Left, Center, Right);
ENUM(TextVerticalAlign, Top, Middle, Bottom);

/// A font's name.
template <>
struct JsonConverter<Font*> {
    static void Read(Font*& value, const Json& json, JsonReader& reader);
    static Json Write(const Font* value, JsonWriter& writer);
};

/// Text in its node's rectangle, in a canvas or in the world. It shrinks, down to `MinFontSize`, until it fits, so it
/// is never clipped. In a node without a size it is one line around the pivot.
class Text : public Graphic {
public:
    /// How a "key" becomes text. The game sets it once its strings are there.
    static void SetTranslator(std::function<std::string(const std::string& key)> translate);

    const std::string& GetText() const;
    void SetText(std::string text);
    /// Shows the string of this key, also after the language changes, until `SetText` is called.
    void SetKey(std::string key);

    float FontSize = 48;
    /// Half the font size unless it is set.
    std::optional<float> MinFontSize;
    TextAlign Align = TextAlign::Center;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Middle;
    bool Wrap = false;
    /// Cuts a text that is too long even at its least size, as a player's name may be.
    bool Ellipsis = false;
    bool UpperCase = false;
    bool LowerCase = false;
    /// Switch it off for text that a player wrote, so that tags in it mean nothing.
    bool RichText = true;
    Pelagrin::Font* Font = nullptr;
    /// A factor on the distance between lines, and extra room between characters as a fraction of the font size.
    float LineSpacing = 1;
    float CharacterSpacing = 0;
    /// An outline, and with it a drop shadow, when it has a colour. The width is a fraction of the font size.
    std::optional<Pelagrin::Color> Outline;
    float OutlineWidth = 0.1f;
    /// The drop shadow's colour, where it is not the outline's, and how much wider than the letters it is.
    std::optional<Pelagrin::Color> Shadow;
    float ShadowDilate = 0;
    /// The colour at the bottom of each line, for a gradient.
    std::optional<Pelagrin::Color> BottomColor;
    std::optional<int> MaxVisibleCharacters;

    /// The characters as they are placed now, in the node's space. Corners that code moves stay moved until the text
    /// is laid out again, which a change of text, format or rectangle does, and `RebuildLayout`.
    TextLayout& Layout();
    TextLayout& RebuildLayout();

    Vec2 PreferredSize(std::optional<float> width = {}) const override;
    void Draw(DrawList& list, const DrawContext& context) override;

private:
    struct Translation {
        std::string Key;
        int Language = 0;
        std::string Text;
    };

    /// What a result was worked out from.
    struct Inputs {
        std::string Text;
        TextFormat Format;
        Rect Box;

        /// Takes the values; true when they differ from the last ones.
        bool Change(const std::string& text, const TextFormat& format, const Rect& box);
    };

    struct Measurement {
        Inputs From;
        Vec2 Size;
    };

    TextFormat Format() const;

    mutable Translation _translation;
    /// Without a width and with one: layouts ask for both in every pass.
    mutable std::array<Measurement, 2> _measurements;
    Inputs _laidOutFrom;
    TextLayout _layout;
    std::string _text;
    std::string _key;

    FIELDS_AFTER(Graphic, _text, _key, Named("size", FontSize), Named("minSize", MinFontSize), Align, VerticalAlign,
                 Wrap, Ellipsis, UpperCase, LowerCase, RichText, Font, LineSpacing, CharacterSpacing, Outline,
                 OutlineWidth, Shadow, ShadowDilate, BottomColor, MaxVisibleCharacters);
};

}
