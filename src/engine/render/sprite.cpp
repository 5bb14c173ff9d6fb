#include "engine/render/sprite.h"

#include <map>
#include <set>
#include <stdexcept>

#include "engine/render/baked_page.h"
#include "runtime/files.h"
#include "runtime/json.h"

namespace Pelagrin {

namespace {

using Catalog = std::map<std::string, Sprite, std::less<>>;
using Pages = std::vector<std::shared_ptr<const Texture>>;

float NumberAt(const Json& array, size_t index) {
    return array.Items().at(index).AsFloat();
}

Vec2 PairAt(const Json& array, size_t index = 0) {
    return {NumberAt(array, index), NumberAt(array, index + 1)};
}

Sprite ReadPicture(const std::string& name, const Json& entry, const Pages& pages) {
    Sprite::Description picture;
    picture.Name = name;
    picture.Page = pages.at(entry.At("page").AsInt());
    const Vec2 pageSize(picture.Page->Width(), picture.Page->Height());
    const Vec2 corner = PairAt(entry.At("rect")) / pageSize;
    picture.Uv = Rect::FromMinMax(corner, corner + PairAt(entry.At("rect"), 2) / pageSize);
    picture.Size = PairAt(entry.At("size"));
    if (const Json* border = entry.Find("border")) {
        picture.Border = {NumberAt(*border, 0), NumberAt(*border, 1), NumberAt(*border, 2), NumberAt(*border, 3)};
    }
    if (const Json* pivot = entry.Find("pivot")) {
        picture.Pivot = PairAt(*pivot);
    }
    if (const Json* pixelsPerUnit = entry.Find("ppu")) {
        picture.PixelsPerUnit = pixelsPerUnit->AsFloat();
    }
    if (const Json* opaque = entry.Find("opaque")) {
        picture.IsOpaque = opaque->AsBool();
    }
    if (const Json* solid = entry.Find("solid")) {
        // A part turned inside out would hide what lies around the picture.
        const Rect part = Rect::FromMinMax(PairAt(*solid), PairAt(*solid, 2));
        if (!part.IsEmpty())
            picture.Solid = part;
    }
    if (const Json* shown = entry.Find("shown")) {
        const Rect part = Rect::FromMinMax(PairAt(*shown), PairAt(*shown, 2));
        if (!part.IsEmpty())
            picture.Shown = part;
    }
    return Sprite(std::move(picture));
}

Catalog ReadBakedPictures() {
    const std::filesystem::path folder = Files::ProgramFolder() / ".." / "content";
    const Json document = Json::Parse(Files::ReadText(folder / "pictures.json"));
    // An opaque picture is alone on its page.
    std::set<int> opaquePages;
    for (const auto& [name, entry] : document.At("pictures").Members()) {
        if (const Json* opaque = entry.Find("opaque"); opaque && opaque->AsBool())
            opaquePages.insert(entry.At("page").AsInt());
    }
    Pages pages;
    for (const Json& page : document.At("pages").Items()) {
        const Vec2Int size = PairAt(page.At("size"));
        pages.push_back(std::make_shared<BakedPage>(folder / page.At("file").AsString(), size.x, size.y,
                                                    opaquePages.contains(static_cast<int>(pages.size()))));
    }
    Catalog catalog;
    for (const auto& [name, entry] : document.At("pictures").Members()) {
        catalog.emplace(name, ReadPicture(name, entry, pages));
    }
    return catalog;
}

Catalog& Pictures() {
    static Catalog catalog = ReadBakedPictures();
    return catalog;
}

}

Sprite::Sprite(Description description) : _description(std::make_shared<Description>(std::move(description))) {}

Sprite Sprite::Find(std::string_view name) {
    const auto found = Pictures().find(name);
    return found == Pictures().end() ? Sprite() : found->second;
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
    Pictures().insert_or_assign(sprite.Name(), sprite);
}

std::vector<std::string> Sprite::AllNames() {
    std::vector<std::string> names;
    for (const auto& entry : Pictures()) {
        names.push_back(entry.first);
    }
    return names;
}

const Sprite::Description& Sprite::Nothing() {
    static const Description nothing;
    return nothing;
}

}
