#pragma once

#include "runtime/serialization.h"
#include "runtime/task.h"

#include <filesystem>

namespace Pelagrin {

class Sprite;
class Template;

/// Keeps an asset that was asked for by key counted as loaded, until it is released or dropped.
class AssetLease final : public Object {
public:
    explicit AssetLease(std::string key);
    ~AssetLease() override { Release(); }

    const std::string& Key() const { return _key; }
    void Release();

private:
    std::string _key;
    bool _released = false;
};

/// The files under assets/, named by their paths there. Those in the overlay folder replace and add to them, and a
/// folder there in place of a file hides the file, as one that is gone. Only listed files can be read, so no name leads
/// out of these folders.
class Assets {
public:
    static constexpr std::string_view TemplateSuffix = ".template.json";
    static constexpr std::string_view ConfigSuffix = ".config.json";

    /// Also forgets everything that was loaded. An empty path means no overlay.
    static void SetOverlay(std::filesystem::path folder);
    static void ForgetLoaded();
    /// Where the build puts the baked pictures and sounds.
    static std::filesystem::path BakedFolder();

    static bool Exists(std::string_view file);
    /// The files whose names end so, sorted.
    static std::vector<std::string> List(std::string_view suffix);
    /// The configuration documents whose names end so, as the content was baked: what the game ships, also where an
    /// overlay hides it. None when the bake's index is missing.
    static std::vector<std::string> ShippedConfigs(std::string_view suffix);
    static std::string ReadText(std::string_view file);
    /// Content is written by hand: a name given twice in one object is an error, where it would hide the first.
    static Json ReadJson(std::string_view file);

    /// The configuration asset at `path` + ".config.json": one shared object of the registered class that its "$type"
    /// names. Throws when it is missing, faulty or no T.
    template <class T>
    static Ref<T> Load(std::string_view path) {
        if (Ref<T> config = LoadConfig(path).As<T>())
            return config;
        throw std::runtime_error("The asset \"" + std::string(path) + "\" is no " + TypeName<T>() + ".");
    }
    /// Every configuration asset of exactly the class T, in path order: how each feature adds to a shared table.
    template <class T>
    static std::vector<Ref<T>> LoadAll() {
        std::vector<Ref<T>> all;
        for (const std::string& path : ConfigsOfType(TypeId::Of<T>()))
            all.push_back(Load<T>(path));
        return all;
    }
    static Ref<Object> LoadConfig(std::string_view path);
    /// The paths of the configuration assets of exactly the class T, in path order.
    template <class T>
    static std::vector<std::string> PathsOf() {
        return ConfigsOfType(TypeId::Of<T>());
    }

    /// Loading by key. The key is the path of a template, a configuration asset or a file; when nobody holds it yet,
    /// this takes a frame. Afterwards it can be loaded at once by that path. An unknown key fails the task.
    static Task<Ref<AssetLease>> Acquire(std::string key, CancellationToken token = {});
    static int LeaseCount(const std::string& key);

private:
    static std::vector<std::string> ConfigsOfType(TypeId type);
};

/// Reads shipped content: strictly, and with text in place of a `Ref` as the path of a configuration asset.
class AssetReader : public JsonReader {
public:
    explicit AssetReader(std::string source) : JsonReader(UnknownFields::Reject, std::move(source)) {}

    Ref<Object> ReadReference(const Json& json, TypeId type) override;
    /// Hears each template that the content names, by path or written in place, as it is read; `where` is its value.
    virtual void TemplateRead(const Template& read, const Json& where) {}
};

/// A picture's name, or null.
DECLARE_JSON_CONVERTER(Sprite);

/// A colour of assets/ui/palette.json.
Color PaletteColor(std::string_view name);

}
