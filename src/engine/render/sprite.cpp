#include "engine/render/sprite.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>

#include "engine/render/baked_page.h"
#include "runtime/files.h"

namespace Pelagrin {

namespace {

using Pages = std::vector<std::shared_ptr<const Texture>>;

constexpr std::string_view PictureWord = "picture ";

/// A picture of the index is read when it is first asked for: the start needs few of them.
struct CatalogEntry {
    Sprite Picture;
    /// Where the words after its name begin and its line ends in the index, and the line's number.
    size_t Start = 0;
    size_t End = 0;
    int Line = 0;
};

struct Catalog {
    std::string Index;
    std::vector<std::shared_ptr<const Texture>> Pages;
    std::map<std::string, CatalogEntry, std::less<>> Entries;
};

/// One line of the index that the bake writes (`compact_index` in tools/bake/pictures.py), read a word at a time.
class IndexLine {
public:
    IndexLine(std::string_view text, int number) : _text(text), _number(number) {}

    std::string_view Word() {
        while (_offset < _text.size() && _text[_offset] == ' ')
            ++_offset;
        const size_t start = _offset;
        while (_offset < _text.size() && _text[_offset] != ' ')
            ++_offset;
        return _text.substr(start, _offset - start);
    }

    /// A number as the bake writes it: digits, perhaps after a sign and around a point. Read so, it costs a small
    /// part of what the standard library's reading does; any other form is read by that.
    template <class Number>
    Number Next() {
        const std::string_view word = Word();
        const bool isNegative = word.starts_with('-');
        std::int64_t digits = 0;
        std::int64_t scale = 1;
        int count = 0;
        bool hasPoint = false;
        for (const char letter : word.substr(isNegative ? 1 : 0)) {
            if (letter >= '0' && letter <= '9') {
                digits = digits * 10 + (letter - '0');
                scale *= hasPoint ? 10 : 1;
                ++count;
            } else if (letter == '.' && !hasPoint && std::is_floating_point_v<Number>) {
                hasPoint = true;
            } else {
                count = -1;
                break;
            }
        }
        // Within fifteen digits both are exact as doubles, and their quotient rounds once.
        if (count > 0 && count <= 15) {
            const double value = static_cast<double>(isNegative ? -digits : digits);
            return static_cast<Number>(hasPoint ? value / static_cast<double>(scale) : value);
        }
        Number number{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            Fail("a number");
        return number;
    }

    Vec2 Pair() {
        const float x = Next<float>();
        return {x, Next<float>()};
    }

    /// An empty part for none.
    Rect Part() {
        const Vec2 low = Pair();
        return Rect::FromMinMax(low, Pair());
    }

    /// The rest of the line after a space: a page's file, which may hold spaces.
    std::string_view Rest() {
        const std::string_view rest = _text.substr(std::min(_offset + 1, _text.size()));
        if (rest.empty())
            Fail("a file");
        return rest;
    }

    [[noreturn]] void Fail(std::string_view expected) const {
        throw std::runtime_error(fmt::format("pictures.index, line {}: expected {}", _number, expected));
    }

private:
    std::string_view _text;
    int _number;
    size_t _offset = 0;
};

/// From the words after its name.
Sprite ReadPicture(std::string name, IndexLine& line, const Pages& pages) {
    Sprite::Description picture{.Name = std::move(name)};
    const int page = line.Next<int>();
    if (page < 0 || page >= std::ssize(pages))
        line.Fail("the number of a listed page");
    picture.Page = pages[page];
    const Vec2 pageSize(picture.Page->Width(), picture.Page->Height());
    const Vec2 corner = line.Pair() / pageSize;
    picture.Uv = Rect::FromMinMax(corner, corner + line.Pair() / pageSize);
    picture.Size = line.Pair();
    const Vec2 left = line.Pair();
    const Vec2 right = line.Pair();
    picture.Border = {left.x, left.y, right.x, right.y};
    picture.Pivot = line.Pair();
    picture.PixelsPerUnit = line.Next<float>();
    picture.IsOpaque = line.Next<int>() != 0;
    // A part turned inside out would hide what lies around the picture.
    if (const Rect solid = line.Part(); !solid.IsEmpty())
        picture.Solid = solid;
    if (const Rect shown = line.Part(); !shown.IsEmpty())
        picture.Shown = shown;
    if (!line.Word().empty())
        line.Fail("the end of the line");
    return Sprite(std::move(picture));
}

/// Read at the start, before the loader's first picture: the pages, and each picture's name and place in the index,
/// whose words cost a small part of what parsing the same as JSON did.
Catalog ReadBakedPictures() {
    const std::filesystem::path folder = Files::ProgramFolder() / ".." / "content";
    Catalog catalog{.Index = Files::ReadText(folder / "pictures.index")};
    const std::string_view text = catalog.Index;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view content = text.substr(start, end - start);
        IndexLine line(content, ++number);
        if (content.starts_with("page ")) {
            line.Word();
            const int width = line.Next<int>();
            const int height = line.Next<int>();
            const bool isOpaque = line.Next<int>() != 0;
            catalog.Pages.push_back(std::make_shared<BakedPage>(folder / line.Rest(), width, height, isOpaque));
        } else if (const size_t tab = content.find('\t'); content.starts_with(PictureWord) && tab != content.npos) {
            catalog.Entries.insert_or_assign(std::string(content.substr(PictureWord.size(), tab - PictureWord.size())),
                                             CatalogEntry{.Start = start + tab + 1, .End = end, .Line = number});
        } else if (!content.empty()) {
            line.Fail("a page or a picture");
        }
        start = end + 1;
    }
    return catalog;
}

Catalog& Pictures() {
    static Catalog catalog = ReadBakedPictures();
    return catalog;
}

const Sprite& PictureOf(const std::string& name, CatalogEntry& entry) {
    if (!entry.Picture) {
        IndexLine line(std::string_view(Pictures().Index).substr(entry.Start, entry.End - entry.Start), entry.Line);
        entry.Picture = ReadPicture(name, line, Pictures().Pages);
    }
    return entry.Picture;
}

}

Sprite::Sprite(Description description) : _description(std::make_shared<Description>(std::move(description))) {}

Sprite Sprite::Find(std::string_view name) {
    const auto found = Pictures().Entries.find(name);
    return found == Pictures().Entries.end() ? Sprite() : PictureOf(found->first, found->second);
}

Sprite Sprite::Get(std::string_view name) {
    Sprite sprite = Find(name);
    if (!sprite) {
        throw std::runtime_error("Unknown picture \"" + std::string(name) + "\"");
    }
    return sprite;
}

const Sprite& Sprite::White() {
    static const Sprite white(Description{.Page = Texture::White().shared_from_this(), .Size = {100, 100}});
    return white;
}

Sprite Sprite::FromTexture(std::shared_ptr<const Texture> texture, Vec2 pivot, float pixelsPerUnit) {
    if (!texture) {
        return {};
    }
    const Vec2 size(texture->Width(), texture->Height());
    return Sprite(
        Description{.Page = std::move(texture), .Size = size, .Pivot = pivot, .PixelsPerUnit = pixelsPerUnit});
}

void Sprite::Register(const Sprite& sprite) {
    Pictures().Entries.insert_or_assign(sprite.Name(), CatalogEntry{.Picture = sprite});
}

std::vector<std::string> Sprite::AllNames() {
    std::vector<std::string> names;
    for (const auto& entry : Pictures().Entries) {
        names.push_back(entry.first);
    }
    return names;
}

const Sprite::Description& Sprite::Nothing() {
    static const Description nothing;
    return nothing;
}

}
