/*
 * Connects a text component to translation, layout and painting. The string comes from the text
 * itself or, through the shared translator, from a key. String, format and rectangle together
 * decide whether a cached layout or measurement still holds. Drawing brings the layout up to date
 * first, then skips it if it is out of view.
 */
#include "engine/text/text.h"

#include "engine/render/draw_list.h"
#include "engine/render/placement.h"
#include "engine/text/font.h"
#include "engine/text/text_painter.h"

namespace Pelagrin {

REGISTER_TYPE(Text, OPERATION(SetText), OPERATION(SetKey));

namespace {

struct Translator {
    std::function<std::string(const std::string&)> Translate;
    /// Counts the changes, so that each text notices one.
    int Language = 1;
};

Translator& CurrentTranslator() {
    static Translator translator;
    return translator;
}

TextPaint PaintOf(const Text& text, float groupAlpha) {
    TextPaint paint{.Color = text.Color.WithAlpha(text.Color.A * groupAlpha)};
    if (text.BottomColor) {
        paint.Gradient = {text.Color.WithAlpha(1), *text.BottomColor};
        // The gradient now holds the hue, with its top at full alpha, and the paint's colour keeps
        // only the opacity of text and group.
        paint.Color = Color::White.WithAlpha(paint.Color.A);
    }
    if (text.Outline) {
        paint.Material.OutlineColor = *text.Outline;
        paint.Material.OutlineWidth = text.OutlineWidth;
    }
    paint.Material.ShadowColor = text.Shadow.value_or(text.Outline.value_or(Color::Clear));
    paint.Material.ShadowDilate = text.ShadowDilate;
    paint.MaxVisibleCharacters = text.MaxVisibleCharacters.value_or(paint.MaxVisibleCharacters);
    return paint;
}

}

void JsonConverter<Font*>::Read(Font*& value, const Json& json, JsonReader& reader) {
    try {
        value = json.IsNull() ? nullptr : &Font::Get(json.AsString());
    } catch (const std::runtime_error& error) {
        // An unknown name becomes a failure at this place in the JSON instead of an exception from
        // the font lookup.
        reader.Fail(json, error.what());
    }
}

Json JsonConverter<Font*>::Write(const Font* value, JsonWriter&) {
    return value ? Json(value->Name()) : Json();
}

void Text::SetTranslator(std::function<std::string(const std::string& key)> translate) {
    CurrentTranslator().Translate = std::move(translate);
    // Outdates each text's cached translation without a list of the texts; they translate again
    // when next asked.
    ++CurrentTranslator().Language;
}

const std::string& Text::GetText() const {
    const Translator& translator = CurrentTranslator();
    if (_key.empty() || !translator.Translate) {
        return _text;
    }
    if (_translation.Language != translator.Language || _translation.Key != _key) {
        _translation = {_key, translator.Language, translator.Translate(_key)};
    }
    return _translation.Text;
}

void Text::SetText(std::string text) {
    _text = std::move(text);
    // A key that remained would take precedence over the new text.
    _key.clear();
}

void Text::SetKey(std::string key) {
    _key = std::move(key);
    _text.clear();
}

bool Text::Inputs::Change(const std::string& text, const TextFormat& format, const Rect& box) {
    if (Text == text && Format == format && Box == box) {
        return false;
    }
    *this = {text, format, box};
    return true;
}

TextFormat Text::Format() const {
    return {.Font = Font,
            .AutoSize = true,
            .MinSize = MinFontSize.value_or(FontSize / 2),
            .MaxSize = FontSize,
            .Wraps = Wrap,
            .Truncates = Ellipsis,
            .ReadsTags = RichText,
            .Case = UpperCase ? LetterCase::Upper : (LowerCase ? LetterCase::Lower : LetterCase::AsWritten),
            .Alignment = {static_cast<float>(Align) / 2, 1 - static_cast<float>(VerticalAlign) / 2},
            .LineSpacing = LineSpacing,
            .CharacterSpacing = CharacterSpacing};
}

TextLayout& Text::Layout() {
    return _laidOutFrom.Change(GetText(), Format(), GetNode().LocalRect()) ? RebuildLayout() : _layout;
}

TextLayout& Text::RebuildLayout() {
    // Needed when code calls this directly: the layout must be built from current inputs, and the
    // next request must not rebuild it and lose corners moved since.
    _laidOutFrom.Change(GetText(), Format(), GetNode().LocalRect());
    _layout = LayOutText(_laidOutFrom.Text, _laidOutFrom.Format, _laidOutFrom.Box);
    return _layout;
}

Vec2 Text::PreferredSize(std::optional<float> width) const {
    // An absent width compares as less than any number, so it also gets here, where the reset does
    // nothing.
    if (!Wrap || width <= 0.0f) {
        width.reset();
    }
    Measurement& last = _measurements[width ? 1 : 0];
    // The width stands in for a box just to detect changes. The size is measured at the full font
    // size, without shrinking.
    if (last.From.Change(GetText(), Format(), {0, 0, width.value_or(0), 0})) {
        last.Size = MeasureText(last.From.Text, last.From.Format, width);
    }
    return last.Size;
}

void Text::Draw(DrawList& list, const DrawContext& context) {
    const TextLayout& layout = Layout();
    const Affine placement = PlacementOf(GetNode());
    // One font size of extra room on every side, for what is drawn outside the bounds: 200 by 50
    // at size 48 becomes 296 by 146.
    const Rect reach = Rect::FromCenter(layout.Bounds.Center(), layout.Bounds.Size() + 2 * FontSize);
    if (list.IsVisible(placement.Bounds(reach))) {
        DrawText(list, layout, placement, PaintOf(*this, context.Alpha));
    }
}

}
