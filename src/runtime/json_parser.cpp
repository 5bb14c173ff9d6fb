/*
 * Parses JSON text into a tree of Json values by recursive descent over one cursor, _offset.
 * ParseDocument calls ParseValue, which chooses a parser by the next character; the array and
 * object parsers call ParseValue again for what they hold. A parser leaves the cursor just behind
 * what it read, and malformed text ends in a JsonError. Line breaks are consumed only while
 * skipping space and comments, which keeps _line and _lineStart right.
 */
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include <fmt/format.h>

#include "runtime/json.h"
#include "runtime/strings.h"
#include "runtime/utf8.h"

namespace Pelagrin {

class JsonParser {
public:
    JsonParser(std::string_view text, Json::HugeNumbers huge, Json::RepeatedNames repeated)
        : _text(text), _huge(huge), _repeated(repeated) {}

    Json ParseDocument() {
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        Take(byteOrderMark);
        Json document = ParseValue(0);
        SkipSpace();
        // A complete value may still have text behind it: "1 2" fails here, and so does "01",
        // whose 0 is a number of its own.
        if (!AtEnd())
            Expected("the end of the text");
        return document;
    }

private:
    Json ParseValue(int depth) {
        SkipSpace();
        // Taken before the value is parsed, since an object or array moves _line on to where it
        // closes.
        const int line = _line;
        Json value = ParseByFirstCharacter(depth);
        value._line = line;
        return value;
    }

    Json ParseByFirstCharacter(int depth) {
        const char first = Peek();
        if (first == '{' || first == '[') {
            // The outermost container is met at depth 0, so 128 may be nested and the 129th fails.
            // This bounds the recursion and the stack it uses.
            if (depth >= Json::MaxDepth)
                Fail("The text is nested too deeply");
            ++_offset;
            return first == '{' ? ParseObject(depth + 1) : ParseArray(depth + 1);
        }
        if (first == '"')
            return ParseString();
        if (first == '-' || IsDigit(first))
            return ParseNumber();
        if (Take("true"))
            return true;
        if (Take("false"))
            return false;
        if (Take("null"))
            return nullptr;
        Expected("a value");
    }

    Json ParseArray(int depth) {
        std::vector<Json> items;
        while (HasNextItem(']', items.empty()))
            items.push_back(ParseValue(depth));
        return Json::Array(std::move(items));
    }

    Json ParseObject(int depth) {
        std::vector<Json::Member> members;
        while (HasNextItem('}', members.empty())) {
            std::string name = ParseString();
            SkipSpace();
            if (!Take(':'))
                Expected("':'");
            members.emplace_back(std::move(name), ParseValue(depth));
        }
        return MergeRepeatedNames(std::move(members));
    }

    // Members stand in the order in which their names first appear. With KeepLast,
    // {"a":1,"b":2,"a":3} gives a as 3, then b as 2, because the later value goes into the earlier
    // slot.
    Json MergeRepeatedNames(std::vector<Json::Member> members) const {
        // Searching is quicker than hashing for a record, but would take quadratic time for a table of strings.
        constexpr std::size_t largestSearched = 32;
        Json object = Json::Object();
        // Room for every member is made first, because seen holds pointers to the stored values
        // and a growing vector would move them.
        object.Members().reserve(members.size());
        std::unordered_map<std::string_view, Json*> seen;
        for (auto& [name, value] : members) {
            Json* earlier = members.size() <= largestSearched ? object.Find(name) : seen[name];
            if (!earlier) {
                // The name is copied, not moved: the keys of seen are views of the strings in
                // members, which must stay intact until the loop ends.
                Json& added = object.Members().emplace_back(name, std::move(value)).second;
                if (members.size() > largestSearched)
                    seen[name] = &added;
            } else if (_repeated == Json::RepeatedNames::Refuse) {
                throw JsonError(fmt::format("The name \"{}\" is given twice", Excerpt(name)), value.Line());
            } else {
                *earlier = std::move(value);
            }
        }
        return object;
    }

    // Reads what separates items and answers whether another follows. In [1,] the comma is taken
    // and the bracket then ends the array, while [1 2] fails for want of a comma.
    bool HasNextItem(char close, bool isFirst) {
        SkipSpace();
        if (!isFirst && !Take(',') && Peek() != close)
            Expected(fmt::format("',' or '{}'", close));
        SkipSpace();
        return !Take(close);
    }

    Json ParseNumber() {
        const char* begin = Cursor();
        Take('-');
        if (!Take('0'))
            SkipDigits();
        const char* wholeEnd = Cursor();
        if (Take('.'))
            SkipDigits();
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            SkipDigits();
        }

        std::int64_t integer = 0;
        // A number without fraction or exponent stays exact while it fits 64 bits.
        // 9223372036854775808 is one too large, so it is read as a double below.
        if (Cursor() == wholeEnd && std::from_chars(begin, wholeEnd, integer).ec == std::errc())
            return integer;
        double real = 0;
        const std::errc error = std::from_chars(begin, Cursor(), real).ec;
        if (error == std::errc::result_out_of_range && _huge == Json::HugeNumbers::Nearest)
            return *ParseNearestDouble(std::string_view(begin, Cursor()));
        if (error != std::errc())
            Fail("The number is out of range");
        return real;
    }

    void SkipDigits() {
        if (!IsDigit(Peek()))
            Expected("a digit");
        while (IsDigit(Peek()))
            ++_offset;
    }

    std::string ParseString() {
        if (!Take('"'))
            Expected("'\"'");
        std::string text;
        while (!Take('"')) {
            // Peek gives '\0' at the end of the text, so this test stops at an unclosed string as
            // well as at a raw control character. Without the cast, UTF-8 bytes above 127 would be
            // negative where char is signed, and be refused.
            if (static_cast<unsigned char>(Peek()) < ' ')
                Expected("a closing '\"'");
            if (Take('\\'))
                Utf8::Append(text, ParseEscape());
            else
                text += _text[_offset++];
        }
        return text;
    }

    char32_t ParseEscape() {
        constexpr std::string_view letters = "\"\\/bfnrt";
        constexpr std::string_view meanings = "\"\\/\b\f\n\r\t";
        if (Take('u'))
            return ParseCodePoint();
        const std::size_t escape = letters.find(Peek());
        if (escape == letters.npos)
            Expected("an escape sequence");
        ++_offset;
        return meanings[escape];
    }

    char32_t ParseCodePoint() {
        const char32_t high = ParseCodeUnit();
        const std::size_t afterHigh = _offset;
        if (high >= 0xD800 && high < 0xDC00 && Take("\\u")) {
            if (const char32_t low = ParseCodeUnit(); low >= 0xDC00 && low < 0xE000)
                return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            // The second escape was no low surrogate, so the cursor goes back and ParseString
            // reads it as a character of its own.
            _offset = afterHigh;
        }
        return high;
    }

    char32_t ParseCodeUnit() {
        const std::string_view digits = _text.substr(_offset, 4);
        unsigned unit = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16).ptr - digits.data() != 4)
            Expected("four hexadecimal digits");
        _offset += 4;
        return unit;
    }

    // A line comment ends before its line break, which the next round passes to Advance, so that
    // the line is counted. A lone slash stays for the caller, where no parser accepts it.
    void SkipSpace() {
        while (true) {
            const char next = Peek();
            if (next == ' ' || next == '\n' || next == '\t' || next == '\r')
                Advance();
            else if (next == '/' && Take("//"))
                _offset = std::min(_text.find('\n', _offset), _text.size());
            else if (next == '/' && Take("/*"))
                SkipBlockComment();
            else
                return;
        }
    }

    void SkipBlockComment() {
        while (!Take("*/")) {
            if (AtEnd())
                Expected("'*/'");
            Advance();
        }
    }

    void Advance() {
        if (_text[_offset++] == '\n') {
            ++_line;
            _lineStart = _offset;
        }
    }

    bool Take(char expected) {
        if (Peek() != expected)
            return false;
        ++_offset;
        return true;
    }

    bool Take(std::string_view expected) {
        if (!_text.substr(_offset).starts_with(expected))
            return false;
        _offset += expected.size();
        return true;
    }

    static bool IsDigit(char character) { return character >= '0' && character <= '9'; }
    bool AtEnd() const { return _offset >= _text.size(); }
    char Peek() const { return AtEnd() ? '\0' : *Cursor(); }
    const char* Cursor() const { return _text.data() + _offset; }

    [[noreturn]] void Expected(const std::string& what) const {
        Fail("Expected " + what + (AtEnd() ? " but the text ended" : ""));
    }

    [[noreturn]] void Fail(const std::string& message) const {
        // The position is that of the cursor, where parsing stopped, which may lie behind the
        // start of the faulty token.
        throw JsonError(message, _line, Utf8::Length(_text.substr(_lineStart, _offset - _lineStart)) + 1);
    }

    std::string_view _text;
    Json::HugeNumbers _huge;
    Json::RepeatedNames _repeated;
    std::size_t _offset = 0;
    std::size_t _lineStart = 0;
    int _line = 1;
};

namespace {

/// Each thread counts its own, so that what the game thread measures is not moved by another's parsing.
thread_local uint64_t parsedCharacters = 0;

}

Json Json::Parse(std::string_view text, HugeNumbers huge, RepeatedNames repeated) {
    // Added before parsing, so that a text that fails counts too.
    parsedCharacters += text.size();
    return JsonParser(text, huge, repeated).ParseDocument();
}

uint64_t Json::ParsedCharacters() {
    return parsedCharacters;
}

}
