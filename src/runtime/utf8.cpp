/*
 * Decodes, encodes and changes the case of UTF-8 text, one code point at a time. Next and Append
 * hold the encoding rules; the functions for whole strings loop over them with a byte offset that
 * Next moves forward, so malformed bytes are treated alike throughout.
 */
#include "runtime/utf8.h"

#include <bit>

namespace Pelagrin::Utf8 {

namespace {

/// Every `Stride`th character from `First` to `Last` is a capital whose small letter is `ToSmall` further on.
struct Capitals {
    char32_t First;
    char32_t Last;
    int ToSmall;
    int Stride = 1;

    bool Has(char32_t character) const {
        return character >= First && character <= Last && (character - First) % Stride == 0;
    }
};

// With a stride of 2, capitals and small letters alternate: U+0100 is a capital and U+0101 its
// small letter. A new run starts where the capitals change between even and odd code points. The
// small form of U+0178 lies before it, at U+00FF, hence -121.
constexpr Capitals Alphabets[] = {
    {U'A', U'Z', 32},   {U'À', U'Ö', 32},   {U'Ø', U'Þ', 32},   {U'Ā', U'Į', 1, 2}, {U'Ĳ', U'Ķ', 1, 2},
    {U'Ĺ', U'Ň', 1, 2}, {U'Ŋ', U'Ŷ', 1, 2}, {U'Ÿ', U'Ÿ', -121}, {U'Ź', U'Ž', 1, 2}, {U'Α', U'Ρ', 32},
    {U'Σ', U'Ϋ', 32},   {U'Ѐ', U'Џ', 80},   {U'А', U'Я', 32},   {U'Ҋ', U'Ҿ', 1, 2}, {U'Ӑ', U'Ӿ', 1, 2},
};

// Leaves out the surrogates, 0xD800 to 0xDFFF, and whatever is above the last code point.
bool IsScalarValue(char32_t character) {
    return character < 0xD800 || (character >= 0xE000 && character <= 0x10FFFF);
}

int EncodedLength(char32_t character) {
    return 1 + (character >= 0x80) + (character >= 0x800) + (character >= 0x10000);
}

std::size_t Skip(std::string_view text, std::size_t offset, int characters) {
    // A negative count moves nothing, and a count beyond the end stops at the text's size.
    for (; characters > 0 && offset < text.size(); --characters)
        Next(text, offset);
    return offset;
}

std::string Convert(std::string_view text, char32_t (*convert)(char32_t)) {
    std::string converted;
    for (std::size_t offset = 0; offset < text.size();)
        Append(converted, convert(Next(text, offset)));
    return converted;
}

}

char32_t Next(std::string_view text, std::size_t& offset) {
    const auto lead = static_cast<unsigned char>(text[offset++]);
    if (lead < 0x80)
        return lead;
    // The leading one bits give the length of the sequence: 0xE2 is 11100010, so 3. A stray
    // continuation byte gives 1 and is refused.
    const int length = std::countl_one(lead);
    if (length < 2 || length > 4 || offset + length - 1 > text.size())
        return Replacement;

    // For 0xE2 the mask is 0x0F and leaves 2. The bytes 0x82 and 0xAC then add six bits each:
    // 0x82, then 0x20AC.
    char32_t character = lead & (0x7F >> length);
    for (const char byte : text.substr(offset, length - 1)) {
        if ((byte & 0xC0) != 0x80)
            return Replacement;
        character = character << 6 | (byte & 0x3F);
    }
    // A character written longer than needed is refused: C0 80 decodes to 0, which takes one byte,
    // not two.
    if (!IsScalarValue(character) || EncodedLength(character) != length)
        return Replacement;
    // Only a valid sequence moves past its following bytes. After a failure the offset stands just
    // behind the lead byte, so the next call reads the byte after it.
    offset += length - 1;
    return character;
}

void Append(std::string& text, char32_t character) {
    if (!IsScalarValue(character))
        character = Replacement;
    constexpr unsigned leadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
    int following = EncodedLength(character) - 1;
    // U+20AC has two following bytes, so the lead is 0xE0 | 2, or 0xE2; the loop then shifts by 6
    // and by 0 for 0x82 and 0xAC.
    text += static_cast<char>(leadBits[following] | character >> (6 * following));
    while (following-- > 0)
        text += static_cast<char>(0x80 | (character >> (6 * following) & 0x3F));
}

std::u32string Decode(std::string_view text) {
    std::u32string characters;
    for (std::size_t offset = 0; offset < text.size();)
        characters += Next(text, offset);
    return characters;
}

std::string Encode(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters)
        Append(text, character);
    return text;
}

int Length(std::string_view text) {
    int length = 0;
    for (std::size_t offset = 0; offset < text.size(); ++length)
        Next(text, offset);
    return length;
}

std::string Substring(std::string_view text, int start, int count) {
    const std::size_t begin = Skip(text, 0, start);
    // Skip returns at most the text's size, so a start past the end gives an empty string instead
    // of an exception from substr.
    return std::string(text.substr(begin, Skip(text, begin, count) - begin));
}

char32_t ToUpper(char32_t character) {
    for (const Capitals& capitals : Alphabets) {
        // Tries the character as the small letter of each run. If ToSmall is larger than the
        // character, the unsigned subtraction wraps to a huge value that no run contains.
        if (capitals.Has(character - capitals.ToSmall))
            return character - capitals.ToSmall;
    }
    return character;
}

char32_t ToLower(char32_t character) {
    for (const Capitals& capitals : Alphabets) {
        if (capitals.Has(character))
            return character + capitals.ToSmall;
    }
    return character;
}

std::string ToUpper(std::string_view text) {
    return Convert(text, ToUpper);
}

std::string ToLower(std::string_view text) {
    return Convert(text, ToLower);
}

}
