#pragma once

#include "engine/ui/graphic.h"

namespace Pelagrin {

ENUM(TextAlign, Left, Center, Right);
ENUM(TextVerticalAlign, Top, Middle, Bottom);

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
    bool UpperCase = false;
    /// An outline, and with it a drop shadow, when it has a colour. The width is a fraction of the font size.
    std::optional<Pelagrin::Color> Outline;
    float OutlineWidth = 0.1f;
    /// The colour at the bottom of each line, for a gradient.
    std::optional<Pelagrin::Color> BottomColor;
    std::optional<int> MaxVisibleCharacters;

    Vec2 PreferredSize(std::optional<float> width = {}) const override;
    void Draw(DrawList& list, const DrawContext& context) override;

private:
    std::string _text;
    std::string _key;

    FIELDS_AFTER(Graphic, _text, _key, Named("size", FontSize), Named("minSize", MinFontSize), Align, VerticalAlign,
                 Wrap, UpperCase, Outline, OutlineWidth, BottomColor, MaxVisibleCharacters);
};

}
