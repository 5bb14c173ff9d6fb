/*
 * Breaks styled characters into lines, finds a size at which they fit and places them in a box.
 * Letters are shaped once, with advances in ems, so that the same list can be broken again at many
 * sizes. Breaking yields a block of lines that refer to the letters by index. Fitting searches for
 * the size, truncation may then shorten the list, and placing turns the final block into corners.
 * Inside a block, heights run down from the top of the text; placing turns them into coordinates
 * that run up.
 */
#include "engine/text/text_layout.h"

#include <limits>
#include <span>

#include "engine/text/font.h"
#include "engine/text/glyph.h"
#include "engine/text/rich_text.h"
#include "runtime/utf8.h"

namespace Pelagrin {

namespace {

// One set of line metrics for all fonts, so that a fallback never moves a line. Capitals look centred with these.
constexpr float Ascent = 0.96f;
constexpr float Descent = 0.22f;
// With default spacing, lines of size 50 have baselines 62 apart: 0.22 + 0.96 + 0.06 is 1.24 times
// the size.
constexpr float LineGap = 0.06f;
/// A box made to a text's measure must hold it despite rounding.
constexpr float Tolerance = 1.0005f;
constexpr float Unlimited = std::numeric_limits<float>::infinity();

struct Letter : StyledCharacter {
    // Null where nothing is drawn, as for a space, which still has its advance.
    const Pelagrin::Glyph* Glyph = nullptr;
    float AdvanceInEms = 0;
};

struct Line {
    // A half-open range of letters. Each line begins where the one above ends, so together they
    // cover the whole list.
    size_t Begin = 0;
    size_t End = 0;
    /// Without the spaces at its end.
    float Width = 0;
    /// Below the top of the text.
    float Baseline = 0;
    float Bottom = 0;
};

struct Block {
    std::vector<Line> Lines;
    float FontSize = 0;
    Vec2 Size;
    // Set when a line had to end where no break is allowed. Fitting then prefers a smaller size,
    // even if the block has room.
    bool SplitsWord = false;

    bool Fits(Vec2 room) const { return Size.x <= room.x * Tolerance && Size.y <= room.y * Tolerance; }
};

bool IsSpace(char32_t character) {
    return character <= U' ' || character == U'\u200B' || character == U'\u3000';
}

bool IsIdeograph(char32_t character) {
    return (character >= 0x2E80 && character <= 0x9FFF) || (character >= 0xFF00 && character <= 0xFFEF);
}

bool CanBreakBetween(char32_t before, char32_t after) {
    constexpr std::u32string_view NeverStartsLine = U"、。，．！？：；）」』ー…,.!?:;)";
    // Spaces stay at the end of the line before, where they do not count towards its width.
    if (IsSpace(after)) {
        return false;
    }
    const bool isOpening = before == U'-' || IsIdeograph(before) || IsIdeograph(after);
    // After a space any visible character may start a line. After a hyphen or next to an
    // ideograph, closing punctuation may not, so a full stop stays with the character before it.
    return IsSpace(before) || (isOpening && NeverStartsLine.find(after) == NeverStartsLine.npos);
}

Letter Shape(StyledCharacter styled, const TextFormat& format) {
    Letter letter{styled};
    // The case must be settled before the lookup, since it decides which glyph is loaded.
    if (format.Case != LetterCase::AsWritten) {
        letter.Character =
            format.Case == LetterCase::Upper ? Utf8::ToUpper(letter.Character) : Utf8::ToLower(letter.Character);
    }
    // Control characters and the zero-width space keep no glyph and no advance. Looked up like
    // others, they could appear as question marks.
    if (letter.Character >= U' ' && letter.Character != U'\u200B') {
        const Glyph& glyph = (format.Font ? *format.Font : Font::Default()).GlyphFor(letter.Character);
        letter.Glyph = glyph.Page ? &glyph : nullptr;
        letter.AdvanceInEms = glyph.Advance + format.CharacterSpacing;
    }
    return letter;
}

class Typesetter {
public:
    Typesetter(std::string_view text, const TextFormat& format) : _format(format) {
        for (const StyledCharacter& styled : ParseRichText(text, format.ReadsTags)) {
            _letters.push_back(Shape(styled, format));
        }
    }

    Block Break(float fontSize, float width) const {
        Block block{.FontSize = fontSize};
        // Each line takes at least one letter, so the loop ends. Empty text gives no lines and no
        // size, and a line break at the very end adds no empty line.
        for (size_t begin = 0; begin < _letters.size(); begin = block.Lines.back().End) {
            Stack(block, NextLine(block, begin, _format.Wraps ? width * Tolerance : Unlimited));
        }
        return block;
    }

    Block Fit(Vec2 room) const {
        Block best = Break(LargestSize(), room.x);
        const auto isGood = [&](const Block& block) { return block.Fits(room) && !block.SplitsWord; };
        if (!_format.AutoSize || isGood(best)) {
            return best;
        }
        float tooLarge = _format.MaxSize;
        // The least size is the result when nothing larger is good, whether it fits or not. The
        // minimum guards against a least size above the greatest.
        best = Break(std::min(_format.MinSize, tooLarge), room.x);
        // Each step halves the gap between the best size and one known to be too large. From 24 to
        // 48, seven steps leave a gap of 24 / 128, less than 0.19. This takes for granted that a
        // text too large at one size is too large at any greater one.
        for (int step = 0; step < 7; ++step) {
            Block middle = Break((best.FontSize + tooLarge) / 2, room.x);
            if (isGood(middle)) {
                best = std::move(middle);
            } else {
                tooLarge = middle.FontSize;
            }
        }
        return best;
    }

    /// Drops letters from the end until the rest and an ellipsis fit. The first line always stays.
    Block Truncate(Block block, Vec2 room) {
        // The block must have at least one line, as the code below reads the last one.
        while (block.Lines.size() > 1 && block.Lines.back().Bottom > room.y * Tolerance) {
            block.Lines.pop_back();
        }
        const size_t lineCount = block.Lines.size();
        const auto isTooLong = [&] { return block.Lines.size() > lineCount || block.Size.x > room.x * Tolerance; };
        // Nothing was cut and the width is fine, so an ellipsis would only lose letters. A single
        // line that is merely too tall ends here.
        if (block.Lines.back().End == _letters.size() && !isTooLong()) {
            return block;
        }
        // Takes the colour and size of the last letter kept; shaping then looks up its own glyph
        // and advance.
        StyledCharacter ellipsis = _letters[block.Lines.back().End - 1];
        ellipsis.Character = U'…';
        // Each round removes the previous ellipsis and one more letter: "Player" is tried as
        // "Player…", then "Playe…". At zero the ellipsis stands alone, and returning there keeps
        // the unsigned counter from wrapping.
        for (size_t kept = block.Lines.back().End;; --kept) {
            _letters.resize(kept);
            _letters.push_back(Shape(ellipsis, _format));
            block = Break(block.FontSize, room.x);
            if (kept == 0 || !isTooLong()) {
                return block;
            }
        }
    }

    TextLayout Place(const Block& block, const Rect& box) const {
        // The low corner of the block, as y points up: a vertical alignment of 1 puts all spare
        // height below the text.
        const Vec2 corner = box.Min() + (box.Size() - block.Size) * _format.Alignment;
        TextLayout layout{.Bounds = Rect::FromMinMax(corner, corner + block.Size), .FontSize = block.FontSize};
        layout.Characters.reserve(_letters.size());
        for (const Line& line : block.Lines) {
            // Each line is aligned in the box by its own width: 200 in a box of 300 starts 50 in
            // when centred.
            Vec2 pen(box.X + (box.Width - line.Width) * _format.Alignment.x, corner.y + block.Size.y - line.Baseline);
            for (const Letter& letter : LettersOf(line)) {
                layout.Characters.push_back(PlaceLetter(letter, pen, letter.Size.Of(block.FontSize), layout.LineCount));
                pen.x += layout.Characters.back().Advance;
            }
            ++layout.LineCount;
        }
        return layout;
    }

    float LargestSize() const { return _format.AutoSize ? _format.MaxSize : _format.Size; }

private:
    std::span<const Letter> LettersOf(const Line& line) const {
        return std::span(_letters).subspan(line.Begin, line.End - line.Begin);
    }

    Line NextLine(Block& block, size_t begin, float width) const {
        Line line{begin, begin};
        std::optional<Line> atLastBreak;
        float pen = 0;
        while (line.End < _letters.size()) {
            const Letter& letter = _letters[line.End];
            if (line.End > begin && CanBreakBetween(_letters[line.End - 1].Character, letter.Character)) {
                // Remembers the line as it stands before this letter, with its width free of the
                // spaces at its end.
                atLastBreak = line;
            }
            pen += letter.AdvanceInEms * letter.Size.Of(block.FontSize);
            if (!IsSpace(letter.Character)) {
                // With letters 10 wide and a width of 55, "abc defg" overflows at "e" with the pen
                // at 60. The line goes back to the break after the space, with a width of 30, and
                // "d" starts the next. A first letter that is too wide is kept, or breaking would
                // never advance.
                if (pen > width && line.End > begin) {
                    block.SplitsWord |= !atLastBreak;
                    return atLastBreak.value_or(line);
                }
                line.Width = pen;
            }
            ++line.End;
            if (letter.Character == U'\n') {
                break;
            }
        }
        return line;
    }

    void Stack(Block& block, Line line) const {
        float size = 0;
        for (const Letter& letter : LettersOf(line)) {
            // A line break's own size counts only on a line with nothing else, which would
            // otherwise have no height.
            if (letter.Character != U'\n' || size == 0) {
                size = std::max(size, letter.Size.Of(block.FontSize));
            }
        }
        line.Baseline = Ascent * size;
        if (!block.Lines.empty()) {
            // The line height in force at a break decides the step to the next line.
            const Line& above = block.Lines.back();
            const float step = (above.Bottom - above.Baseline + (Ascent + LineGap) * size) * _format.LineSpacing;
            // The letter before this line is the last of the line above. A line height given as a
            // plain number replaces the step, and a percentage scales it.
            line.Baseline = above.Baseline + _letters[line.Begin - 1].LineHeight.Of(step);
        }
        line.Bottom = line.Baseline + Descent * size;
        block.Size = {std::max(block.Size.x, line.Width), line.Bottom};
        block.Lines.push_back(line);
    }

    static PlacedCharacter PlaceLetter(const Letter& letter, Vec2 pen, float size, int line) {
        const Rect bounds = letter.Glyph ? letter.Glyph->Bounds : Rect{};
        const Vec2 low = pen + bounds.Min() * size;
        const Vec2 high = pen + bounds.Max() * size;
        // The corners go from bottom left to top left, top right and bottom right. Without a
        // glyph, all four fall on the pen.
        return {.Character = letter.Character,
                .Glyph = letter.Glyph,
                .Corners = {Vec3(low, 0), Vec3(low.x, high.y, 0), Vec3(high, 0), Vec3(high.x, low.y, 0)},
                .Origin = pen,
                .Advance = letter.AdvanceInEms * size,
                .Size = size,
                .Line = line,
                .Color = letter.Color};
    }

    // Only a reference, so the format must outlive the typesetter.
    const TextFormat& _format;
    std::vector<Letter> _letters;
};

}

TextLayout LayOutText(std::string_view text, const TextFormat& format, const Rect& box) {
    Typesetter typesetter(text, format);
    // A box without a width or height sets no limit in that direction.
    const Vec2 room(box.Width > 0 ? box.Width : Unlimited, box.Height > 0 ? box.Height : Unlimited);
    Block block = typesetter.Fit(room);
    // Settled before truncation, so the layout still reports an overflow after an ellipsis has
    // made the text fit.
    const bool overflows = !block.Lines.empty() && !block.Fits(room);
    if (overflows && format.Truncates) {
        block = typesetter.Truncate(std::move(block), room);
    }
    // Must be the same typesetter, since truncation changes the letters that the block's lines
    // refer to.
    TextLayout layout = typesetter.Place(block, box);
    layout.Overflows = overflows;
    return layout;
}

Vec2 MeasureText(std::string_view text, const TextFormat& format, std::optional<float> width) {
    const Typesetter typesetter(text, format);
    // Breaks once at the greatest size and never shrinks, so this is the room the text would like
    // to have.
    return typesetter.Break(typesetter.LargestSize(), width.value_or(Unlimited)).Size;
}

}
