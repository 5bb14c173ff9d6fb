#include "engine/assets/assets.h"

#include "engine/assets/asset_mounts.h"
#include "engine/render/sprite.h"
#include "engine/scene/blueprint.h"
#include "engine/scene/template.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/scope.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Pelagrin {

namespace {

namespace fs = std::filesystem;

template <class T>
using ByName = std::map<std::string, T, std::less<>>;

struct Library {
    fs::path Overlay;
    /// The full path of each file, by its name.
    ByName<std::string> Files;
    ByName<Json> ConfigDocuments;
    /// The type's name of every readable configuration document, as `::Name::Space::Type`, in path order; made once,
    /// so that finding the documents of a type reads no path and no document. One that could not be read is reported
    /// once and left out.
    std::optional<std::vector<std::pair<std::string, std::string>>> ConfigTypes;
    ByName<Ref<Object>> Configs;
    /// By the path of each shipped configuration document, its type's name as the content was baked.
    std::optional<ByName<std::string>> BakedConfigTypes;
    ByName<Color> Palette;
    ByName<int> Leases;
};

Library& State() {
    static auto* library = new Library;
    return *library;
}

/// Adds the files under `folder` by their paths below it, after `prefix`, and lets a folder hide a file of its name. A
/// name is the rest of its path after the folder's: the standard library's paths, split into parts as each is made,
/// were most of the launch's listing of files.
void IndexFolder(const std::string& folder, const std::string& prefix, ByName<std::string>& files) {
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    const Finally close([listing] { closedir(listing); });
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "/" + std::string(name);
        std::string indexed = prefix + std::string(name);
        bool isFile = entry->d_type == DT_REG;
        bool isFolder = entry->d_type == DT_DIR;
        // A link is taken for what it leads to, as is an entry whose file system does not tell; a linked folder hides
        // a file of its name but is not listed.
        bool isListed = isFolder;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status{};
            if (stat(path.c_str(), &status) == 0) {
                isFile = S_ISREG(status.st_mode);
                isFolder = S_ISDIR(status.st_mode);
                isListed = isFolder && entry->d_type == DT_UNKNOWN;
            }
        }
        if (isFile) {
            files.insert_or_assign(std::move(indexed), std::move(path));
        } else if (isFolder) {
            files.erase(indexed);
            if (isListed)
                IndexFolder(path, indexed + "/", files);
        }
    }
}

/// The folder's path as `IndexFolder` starts from it.
std::string FolderText(const fs::path& folder) {
    std::string text = folder.native();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

void Index(const fs::path& folder, ByName<std::string>& files) {
    IndexFolder(FolderText(folder), {}, files);
}

/// Where `Index` finds the file of that name under the folder.
std::string PathIn(const fs::path& folder, std::string_view name) {
    return FolderText(folder) + "/" + std::string(name);
}

const fs::path& ShippedFolder() {
    static const fs::path folder = Files::ProgramFolder().parent_path() / "assets";
    return folder;
}

const fs::path& GeneratedFolder() {
    static const fs::path folder = Assets::BakedFolder() / "generated";
    return folder;
}

const ByName<std::string>& AllFiles() {
    if (State().Files.empty()) {
        Index(ShippedFolder(), State().Files);
        // What the build makes from the sources, such as the characters' skeletons.
        Index(GeneratedFolder(), State().Files);
        if (!State().Overlay.empty())
            Index(State().Overlay, State().Files);
    }
    return State().Files;
}

const Json& ConfigDocument(const std::string& file) {
    auto& documents = State().ConfigDocuments;
    auto found = documents.find(file);
    return found != documents.end() ? found->second : documents[file] = Assets::ReadJson(file);
}

/// The index that the bake writes (`tools/bake/configs.py`); empty when there is none, or it can't be read.
const ByName<std::string>& BakedConfigTypes() {
    std::optional<ByName<std::string>>& types = State().BakedConfigTypes;
    if (!types) {
        types.emplace();
        const fs::path index = Assets::BakedFolder() / "config_types.json";
        try {
            if (fs::exists(index)) {
                const Json baked = Json::Parse(Files::ReadText(index));
                for (const auto& [file, type] : baked.Members())
                    types->emplace(file, type.AsString());
            }
        } catch (const std::exception& error) {
            types->clear();
            Diagnostics::Warning(fmt::format("The index of configurations is ignored: {}", error.what()));
        }
    }
    return *types;
}

/// The type's name of a configuration document, from the index when the document is the shipped or the baked one,
/// unchanged by an overlay or a download. Throws when the document must be read and can't be.
std::string ConfigTypeOf(const std::string& file) {
    const auto baked = BakedConfigTypes().find(file);
    if (baked != BakedConfigTypes().end()) {
        const std::string& found = AllFiles().at(file);
        if (found == PathIn(ShippedFolder(), file) || found == PathIn(GeneratedFolder(), file))
            return baked->second;
    }
    const Json* name = ConfigDocument(file).Find("$type");
    if (name && !name->IsString())
        throw JsonError("its \"$type\" is no text", name->Line());
    return name ? name->AsString() : std::string();
}

/// As `TypeId::IsNamed` takes the name: `Ns.Type` or `Type`, as the end of the qualified name.
std::string QualifiedForm(std::string_view name) {
    std::string qualified = "::";
    for (char letter : name)
        qualified += letter == '.' ? std::string("::") : std::string(1, letter);
    return qualified;
}

const std::vector<std::pair<std::string, std::string>>& ConfigTypes() {
    auto& types = State().ConfigTypes;
    if (!types) {
        types.emplace();
        for (const std::string& file : Assets::List(Assets::ConfigSuffix)) {
            // One unreadable document must not hide all the others: it fails, and is reported, where it is loaded.
            try {
                if (std::string name = ConfigTypeOf(file); !name.empty())
                    types->emplace_back(QualifiedForm(name), file);
            } catch (const JsonError& error) {
                Diagnostics::Error(fmt::format("No list of configurations holds {}: {}", file, error.what()));
            }
        }
    }
    return *types;
}

std::optional<Color> FindPaletteColor(std::string_view name) {
    ByName<Color>& palette = State().Palette;
    if (palette.empty()) {
        const Json colors = Assets::ReadJson("ui/palette.json");
        for (const auto& [key, value] : colors.Members())
            palette[key] = Color::FromHex(value.AsString());
    }
    auto found = palette.find(name);
    return found == palette.end() ? std::nullopt : std::optional(found->second);
}

[[maybe_unused]] const bool paletteInstalled = (SetColorNames(FindPaletteColor), true);

}

void Detail::MountAssets(const fs::path& folder) {
    AllFiles();
    Index(folder, State().Files);
    State().ConfigTypes.reset();
}

AssetLease::AssetLease(std::string key) : _key(std::move(key)) {
    ++State().Leases[_key];
}

void AssetLease::Release() {
    if (!std::exchange(_released, true) && --State().Leases[_key] == 0)
        State().Leases.erase(_key);
}

void Assets::SetOverlay(fs::path folder) {
    State().Overlay = std::move(folder);
    ForgetLoaded();
}

void Assets::ForgetLoaded() {
    State().Files.clear();
    State().ConfigDocuments.clear();
    State().ConfigTypes.reset();
    State().Configs.clear();
    State().BakedConfigTypes.reset();
    State().Palette.clear();
    NodeBlueprint::ForgetLoaded();
}

fs::path Assets::BakedFolder() {
    return Files::ProgramFolder().parent_path() / "content";
}

bool Assets::Exists(std::string_view file) {
    return AllFiles().contains(file);
}

std::vector<std::string> Assets::List(std::string_view suffix) {
    std::vector<std::string> files;
    for (const auto& [name, path] : AllFiles()) {
        if (name.ends_with(suffix))
            files.push_back(name);
    }
    return files;
}

std::vector<std::string> Assets::ShippedConfigs(std::string_view suffix) {
    std::vector<std::string> files;
    for (const auto& [name, type] : BakedConfigTypes()) {
        if (name.ends_with(suffix))
            files.push_back(name);
    }
    return files;
}

std::string Assets::ReadText(std::string_view file) {
    auto found = AllFiles().find(file);
    if (found == AllFiles().end())
        throw std::runtime_error("There is no asset \"" + std::string(file) + "\".");
    return Files::ReadText(found->second);
}

Json Assets::ReadJson(std::string_view file) {
    const std::string text = ReadText(file);
    try {
        return Json::Parse(text, Json::HugeNumbers::Refuse, Json::RepeatedNames::Refuse);
    } catch (const JsonError& error) {
        throw JsonError(std::string(file) + ": " + error.what());
    }
}

Ref<Object> Assets::LoadConfig(std::string_view path) {
    if (auto found = State().Configs.find(path); found != State().Configs.end())
        return found->second;
    const std::string file = std::string(path) + std::string(ConfigSuffix);
    const Json& document = ConfigDocument(file);
    AssetReader reader(file);
    if (!document.Find("$type"))
        reader.Fail(document, "a configuration asset needs a \"$type\"");
    // An asset is shared by all, so it must not join the scope of the object that happens to load it first.
    Detail::Construction global(&Scope::Global());
    return State().Configs[std::string(path)] = reader.Read<Ref<Object>>(document);
}

std::vector<std::string> Assets::ConfigsOfType(TypeId type) {
    const std::string full = "::" + type.FullName();
    std::vector<std::string> paths;
    for (const auto& [name, file] : ConfigTypes()) {
        if (full.ends_with(name))
            paths.push_back(file.substr(0, file.size() - ConfigSuffix.size()));
    }
    return paths;
}

Task<Ref<AssetLease>> Assets::Acquire(std::string key, CancellationToken token) {
    if (LeaseCount(key) == 0)
        co_await NextFrame(token);
    if (!Exists(key) && !Exists(key + std::string(TemplateSuffix)) && !Exists(key + std::string(ConfigSuffix)) &&
        !Sprite::Find(key))
        throw std::runtime_error("No asset has the key \"" + key + "\".");
    co_return Make<AssetLease>(key);
}

int Assets::LeaseCount(const std::string& key) {
    auto found = State().Leases.find(key);
    return found == State().Leases.end() ? 0 : found->second;
}

Ref<Object> AssetReader::ReadReference(const Json& json, TypeId type) {
    return json.IsString() ? Assets::LoadConfig(json.AsString()) : JsonReader::ReadReference(json, type);
}

void JsonConverter<Sprite>::Read(Sprite& value, const Json& json, JsonReader&) {
    value = json.IsNull() ? Sprite() : Sprite::Get(json.AsString());
}

Json JsonConverter<Sprite>::Write(const Sprite& value, JsonWriter&) {
    return !value ? Json() : Sprite::Find(value.Name()) ? Json(value.Name()) : TemplateValue();
}

Color PaletteColor(std::string_view name) {
    if (std::optional<Color> color = FindPaletteColor(name))
        return *color;
    throw std::runtime_error("The palette has no \"" + std::string(name) + "\".");
}

}
