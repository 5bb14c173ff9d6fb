/*
 * Checks line breaking, fitting, truncation, tags and font fallback on laid-out text. Boxes are
 * measured from sample text by the same code that lays text out, so the expectations do not depend
 * on glyph widths in pixels, and Lines turns a layout back into a string that shows its breaks.
 */
#include "engine/text/text_layout.h"

#include "engine/text/font.h"
#include "engine/text/glyph.h"
#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

/// The characters, with '|' where a new line starts.
std::string Lines(const TextLayout& layout) {
    // Line break characters stay in the layout at the end of the line they close, so "a\nb" comes
    // out as "a\n|b".
    std::string text;
    int line = 0;
    for (const PlacedCharacter& character : layout.Characters) {
        text += std::exchange(line, character.Line) != character.Line ? "|" : "";
        Utf8::Append(text, character.Character);
    }
    return text;
}

Rect BoxFor(std::string_view text, const TextFormat& format = {}) {
    return Rect::FromMinMax({0, 0}, MeasureText(text, format));
}

}

// A trailing space may hang over the edge, and a full stop may not start a line, so the character
// before it moves down too. A line takes at least one character, however narrow the box.
TEST(TextLayout, BreaksLinesWhereAReaderExpects) {
    const struct {
        const char* Text;
        const char* WidthOf;
        const char* Expected;
    } cases[] = {
        {"one two", "one two", "one two"},
        {"one two six", "one two", "one two |six"},
        {"a\n\nb<br>c", "wide", "a\n|\n|b\n|c"},
        {"mmmmm", "mm", "mm|mm|m"},
        {"half-hour", "half-ho", "half-|hour"},
        {"你好世。界", "你好世", "你好|世。界"},
        {"mm", "i", "m|m"},
    };
    for (const auto& [text, widthOf, expected] : cases) {
        EXPECT_EQ(Lines(LayOutText(text, {}, BoxFor(widthOf))), expected);
    }
}

TEST(TextLayout, AutoSizeShrinksRatherThanSplitAWord) {
    const TextFormat format{.AutoSize = true, .MinSize = 10, .MaxSize = 80};
    // The box fits the word at size 40, and the extra height leaves width as the one limit.
    Rect box = BoxFor("Wonderful", {.Size = 40});
    box.Height = 500;

    const TextLayout shrunk = LayOutText("Wonderful", format, box);
    EXPECT_EQ(shrunk.LineCount, 1);
    EXPECT_NEAR(shrunk.FontSize, 40, 1);
    EXPECT_EQ(LayOutText("Hi", format, box).FontSize, 80);
    EXPECT_TRUE(LayOutText("Wonderful", format, {0, 0, 10, 10}).Overflows);
}

TEST(TextLayout, TruncatesWithinTheBox) {
    const Rect box = BoxFor("Captain…");
    for (const bool wraps : {false, true}) {
        EXPECT_EQ(Lines(LayOutText("Captainofthesea", {.Wraps = wraps, .Truncates = true}, box)), "Captain…");
    }
    // The first line is kept even when the box is lower than a line.
    EXPECT_EQ(Lines(LayOutText("Cap", {.Truncates = true}, {0, 0, 500, 1})), "Cap");
}

TEST(TextLayout, TagsNestAndUnknownOnesStayText) {
    const TextLayout layout = LayOutText("a<color=#F00>b<size=50%>c</size></color>d<x>1<2",
                                         {.Size = 40, .Case = LetterCase::Upper}, {0, 0, 900, 90});
    ASSERT_EQ(Lines(layout), "ABCD<X>1<2");
    EXPECT_EQ(layout.Characters[2].Color, Color::FromHex("F00"));
    EXPECT_EQ(layout.Characters[2].Size, 20);
    EXPECT_FALSE(layout.Characters[3].Color);
    EXPECT_EQ(layout.Characters[3].Size, 40);
    EXPECT_GT(MeasureText("<line-height=125%>a\nb", {}).y, MeasureText("a\nb", {}).y);
}

TEST(Font, FallsBackForCharactersItLacks) {
    Font& font = Font::Default();
    // Comparing addresses shows that the fallback hands out the other font's own glyph, not a
    // copy.
    EXPECT_EQ(&font.GlyphFor(U'海'), &Font::Get("chinese").GlyphFor(U'海'));
    EXPECT_EQ(&font.GlyphFor(0x10FFFD), &font.GlyphFor(U'?'));
}

TEST(Font, TheLetterIsWrittenInAHandOfItsOwnThatFallsBackForWhatItLacks) {
    Font& letter = Font::Get("letter");
    EXPECT_NE(letter.GlyphFor(U'm').Advance, Font::Default().GlyphFor(U'm').Advance);
    EXPECT_EQ(&letter.GlyphFor(U'海'), &Font::Get("chinese").GlyphFor(U'海'));
}

}
