#pragma once

#include <limits>
#include <string>
#include <string_view>

/// Text counted in characters (code points). Each byte that is not valid UTF-8 reads as one replacement character.
namespace Pelagrin::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

/// Reads the character at a byte offset within the text, and moves the offset past it.
char32_t Next(std::string_view text, std::size_t& offset);
void Append(std::string& text, char32_t character);

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view characters);

int Length(std::string_view text);
/// A range that passes the end is cut short.
std::string Substring(std::string_view text, int start, int count = std::numeric_limits<int>::max());

/// These know the Latin, Greek and Cyrillic alphabets.
char32_t ToUpper(char32_t character);
char32_t ToLower(char32_t character);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

}
