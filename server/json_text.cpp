/*
 * Checks JSON text in a single pass with a state machine and, where the value is wanted, parses it
 * only after it has passed. Fault drives the pass, with a stack of open brackets in place of
 * recursion. The methods for strings, numbers and escapes move the shared position `_at` over what
 * they accept; on failure they leave a message in `_fault` and return false. JsonTextFault returns
 * that message, whereas ParseStrictJson throws it.
 */
#include "json_text.h"

#include <fmt/format.h>
#include <vector>

namespace Pelagrin::Server {

namespace {

// One Reader makes one pass: nothing sets `_at` or `_fault` back, so a second call of Fault would
// go on where the first stopped. The text is only viewed and must outlive the Reader.
class Reader {
public:
    Reader(std::string_view text, JsonStrictness strictness, JsonRest rest)
        : _text(text), _strictness(strictness), _rest(rest) {}

    /// Where the value ends, once `Fault` found none.
    std::size_t End() const { return _at; }

    std::optional<std::string> Fault() {
        // What comes next: a value, a member's name, the colon after it, or a comma or the end of a container.
        enum class Next { Value, ValueOrEnd, Name, NameOrEnd, Colon, CommaOrEnd, Nothing };
        // The two OrEnd states for values and names occur only right after an opening bracket.
        // That is why `[]` passes, while `[1,]` fails at byte 3: after a comma a plain Value is
        // due, and `]` is none.
        Next next = Next::Value;
        // The brackets still open, innermost last; its top decides whether a comma leads to a name
        // or a value and which bracket may close.
        std::vector<char> open;
        auto afterValue = [&] { return open.empty() ? Next::Nothing : Next::CommaOrEnd; };
        while (SkipSpace()) {
            // The first character after the value ends the pass unread. White space before it has
            // been skipped already, so for `{} x` End gives 3.
            if (next == Next::Nothing && _rest == JsonRest::Ignored)
                return std::nullopt;
            const char c = _text[_at];
            switch (next) {
            case Next::Value:
            case Next::ValueOrEnd:
                if (next == Next::ValueOrEnd && c == ']') {
                    open.pop_back();
                    ++_at;
                    next = afterValue();
                } else if (c == '{' || c == '[') {
                    open.push_back(c);
                    ++_at;
                    next = c == '{' ? Next::NameOrEnd : Next::ValueOrEnd;
                } else {
                    if (!Scalar())
                        return _fault;
                    next = afterValue();
                }
                break;
            case Next::Name:
            case Next::NameOrEnd:
                if (next == Next::NameOrEnd && c == '}') {
                    open.pop_back();
                    ++_at;
                    next = afterValue();
                } else if (c == '"') {
                    if (!String())
                        return _fault;
                    next = Next::Colon;
                } else {
                    return Fail("expected a member name in quotes");
                }
                break;
            case Next::Colon:
                if (c != ':')
                    return Fail("expected ':' after a member name");
                ++_at;
                next = Next::Value;
                break;
            case Next::CommaOrEnd:
                if (c == ',') {
                    ++_at;
                    // `open` is never empty in this state, since afterValue chooses CommaOrEnd
                    // only inside a container; `back()` relies on that.
                    next = open.back() == '{' ? Next::Name : Next::Value;
                } else if (c == (open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                    ++_at;
                    next = afterValue();
                } else {
                    return Fail("expected ',' or the end of the container");
                }
                break;
            case Next::Nothing:
                return Fail("text after the value");
            }
        }
        // The text ran out too early. This also catches empty or blank text, where a Value is
        // still due, and `[1`, where a comma or bracket is.
        if (next != Next::Nothing)
            return Fail("unexpected end of the text");
        return std::nullopt;
    }

private:
    // The position is the byte offset, from zero, at which `_at` stands now, so callers must not
    // move it before they fail. The bool methods ignore the result and return false; Fault then
    // returns `_fault`.
    std::optional<std::string> Fail(std::string_view why) {
        _fault = fmt::format("{} at byte {}", why, _at);
        return _fault;
    }

    /// False at the end of the text.
    bool SkipSpace() {
        while (_at < _text.size() &&
               (_text[_at] == ' ' || _text[_at] == '\t' || _text[_at] == '\n' || _text[_at] == '\r'))
            ++_at;
        return _at < _text.size();
    }

    // Words are matched as prefixes: of `truex` four bytes are taken, and the `x` is left for
    // Fault to judge. Whatever is neither a string nor a word goes to Number, which therefore
    // words its fault as a missing value.
    bool Scalar() {
        const char c = _text[_at];
        if (c == '"')
            return String();
        for (const std::string_view word : {"true", "false", "null"}) {
            if (_text.substr(_at, word.size()) == word) {
                _at += word.size();
                return true;
            }
        }
        return Number();
    }

    bool Digits() {
        const std::size_t start = _at;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9')
            ++_at;
        return _at > start;
    }

    bool Number() {
        if (_at < _text.size() && _text[_at] == '-')
            ++_at;
        // A leading zero stands alone. Of `01` only the 0 is taken, and Fault then meets the 1
        // where no digit may follow.
        if (_at < _text.size() && _text[_at] == '0') {
            ++_at;
        } else if (!Digits()) {
            Fail("expected a value");
            return false;
        }
        if (_at < _text.size() && _text[_at] == '.') {
            ++_at;
            if (!Digits()) {
                Fail("expected digits after the decimal point");
                return false;
            }
        }
        if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
            ++_at;
            if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-'))
                ++_at;
            if (!Digits()) {
                Fail("expected digits in the exponent");
                return false;
            }
        }
        return true;
    }

    /// The code unit of `\uXXXX` at `_at`, or -1.
    int CodeUnit() {
        // The size is checked before the loop reads four digits. `_at` may equal the text's size
        // here, which substr allows.
        if (_text.substr(_at, 2) != "\\u" || _at + 6 > _text.size())
            return -1;
        int unit = 0;
        for (std::size_t i = _at + 2; i < _at + 6; ++i) {
            const char h = _text[i];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // Starts with `_at` on the backslash and leaves it after the whole escape, which is two, six
    // or, for a surrogate pair, twelve bytes long.
    bool Escape() {
        const char kind = _at + 1 < _text.size() ? _text[_at + 1] : '\0';
        if (kind != 'u') {
            if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos || kind == '\0') {
                Fail("an unknown escape in a string");
                return false;
            }
            _at += 2;
            return true;
        }
        const int unit = CodeUnit();
        if (unit < 0) {
            Fail("expected four hexadecimal digits after \\u");
            return false;
        }
        _at += 6;
        if (unit == 0 && _strictness == JsonStrictness::Storable) {
            Fail("\\u0000 in a string");
            return false;
        }
        if (_strictness == JsonStrictness::Grammar || unit < 0xD800 || unit >= 0xE000)
            return true;
        if (unit < 0xDC00) {
            const int low = CodeUnit();
            if (low >= 0xDC00 && low < 0xE000) {
                _at += 6;
                return true;
            }
        }
        Fail("a lone surrogate in a string");
        return false;
    }

    /// One character of UTF-8 at `_at`: no overlong form, surrogate or code point past U+10FFFF.
    bool Character() {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(_text[i]); };
        const unsigned char lead = byte(_at);
        // Length 0 marks a byte that cannot lead: 0x80 to 0xBF only continue a character, 0xC0 and
        // 0xC1 could only start overlong forms, and 0xF5 upwards lies past U+10FFFF.
        const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        bool valid = length > 0 && _at + length <= _text.size();
        for (std::size_t i = 1; valid && i < length; ++i)
            valid = (byte(_at + i) & 0xC0) == 0x80;
        if (valid && length > 2) {
            const unsigned char second = byte(_at + 1);
            // Four leads narrow the range of their second byte. E0 80 80 has well-formed
            // continuation bytes, yet it would spell U+0000 in three bytes, and 0x80 is below the
            // 0xA0 required.
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0) &&
                    !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!valid) {
            Fail("text that is not UTF-8");
            return false;
        }
        _at += length;
        return true;
    }

    // Starts on the opening quote and ends after the closing one. Member names come through here
    // too, so they obey the same rules as string values.
    bool String() {
        ++_at;
        while (_at < _text.size()) {
            // Unsigned, because a byte of UTF-8 in a signed char would be negative and pass for a
            // control character.
            const auto c = static_cast<unsigned char>(_text[_at]);
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c < 0x20) {
                Fail("a control character in a string");
                return false;
            }
            if (c == '\\') {
                if (!Escape())
                    return false;
            } else if (c >= 0x80) {
                if (!Character())
                    return false;
            } else {
                ++_at;
            }
        }
        Fail("a string without its closing quote");
        return false;
    }

    std::string_view _text;
    JsonStrictness _strictness;
    JsonRest _rest;
    // What lies before this position has been accepted, and it never goes beyond the text's size.
    std::size_t _at = 0;
    std::string _fault;
};

}

std::optional<std::string> JsonTextFault(std::string_view text, JsonStrictness strictness, JsonRest rest) {
    return Reader(text, strictness, rest).Fault();
}

Json ParseStrictJson(std::string_view text, JsonStrictness strictness, JsonRest rest) {
    Reader reader(text, strictness, rest);
    if (const std::optional<std::string> fault = reader.Fault())
        throw JsonError(*fault);
    // End is meaningful only after Fault has run. Cutting there keeps an ignored rest away from
    // Json::Parse.
    return Json::Parse(text.substr(0, reader.End()));
}

}
