#include "game/entry/view_lists_check.h"

#include "core/views/title_view.h"
#include "core/views/view_config.h"
#include "core/views/view_factory.h"
#include "core/views/view_holder.h"
#include "core/views/view_list_part.h"
#include "core/views/view_registration.h"
#include "engine/assets/assets.h"
#include "engine/scene/blueprint.h"
#include "engine/scene/template.h"
#include "game/features/story/story_view_factory.h"
#include "puzzle/api/tutorial_types.h"
#include "runtime/enums.h"
#include "runtime/strings.h"
#include "runtime/type_registry.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <span>

namespace Pelagrin::Game::Entry {

namespace {

using namespace Core::ViewSystem;

constexpr std::string_view ListName = "views.config.json";

std::string NoFault(Node&) {
    return {};
}

/// A template that a list names, where it names it, and what a copy of it must hold.
struct NamedTemplate {
    std::string Place;
    std::function<Template()> Source;
    /// The copy's fault, or nothing.
    std::function<std::string(Node& copy)> Fault = NoFault;
    /// The template's path where the list holds one, and what `Fault` looks for in it: one named again for the same
    /// is made once. A template written in place is one of its own.
    std::string Path;
    std::string Sought;
};

std::string PlaceOf(std::string_view file, const Json& where, const std::string& member = {}) {
    std::string place(file);
    if (where.Line() > 0)
        place += ":" + std::to_string(where.Line());
    if (!member.empty())
        place += " at " + member;
    return place;
}

/// The member that a field of that name reads: the name ignores case and a leading underscore.
const Json* MemberNamed(const Json& object, std::string_view name) {
    if (!object.IsObject())
        return nullptr;
    for (const auto& [member, value] : object.Members()) {
        const std::string_view bare =
            std::string_view(member).starts_with('_') ? std::string_view(member).substr(1) : std::string_view(member);
        if (Detail::SameLetters(bare, name))
            return &value;
    }
    return nullptr;
}

/// What an entry's key names, by its parts from the last: two keys name the same when the parts of one end the other's.
using Resolved = std::vector<std::string>;

/// A class by its name, which may leave out its first namespaces and write "." for "::": "ILevelTitleView",
/// "UI.ILevelTitleView" and "Mahjong.UI.ILevelTitleView" are one view.
Resolved ClassNamed(const Json& key) {
    if (!key.IsString())
        return {key.Dump()};
    std::string name = key.AsString();
    for (size_t colons = name.find("::"); colons != std::string::npos; colons = name.find("::", colons))
        name.replace(colons, 2, ".");
    Resolved parts = Split(name, '.');
    std::ranges::reverse(parts);
    return parts;
}

/// A mechanic by its member, whether named in any case or given as its number.
Resolved MechanicNamed(const Json& key) {
    try {
        return {std::to_string(Detail::ReadEnum(key, &EnumTableOf(Mahjong::API::CollectMechanics{}), true))};
    } catch (const std::exception&) {
        return {key.Dump()};
    }
}

Resolved Text(const Json& key) {
    return {key.Dump()};
}

/// A list inside a list of views, whose entries are told apart by one member. The entries are reached through the
/// members of `Path`, each an object or a list of them.
struct KeyedList {
    std::string_view Type;
    std::vector<std::string_view> Path;
    std::string_view Key;
    Resolved (*Resolve)(const Json& key);
};

const std::vector<KeyedList>& KeyedLists() {
    static const std::vector<KeyedList> lists = {
        {"UIConfig", {"groups", "pairs"}, "type", ClassNamed},
        {"SlotsMechanicsViewConfig", {"pairs"}, "Mechanic", MechanicNamed},
        {"SlotsMechanicsViewConfig", {"staticPairs"}, "Mechanic", MechanicNamed},
        {"StoryViewConfig", {"Titles"}, "MessageType", Text},
    };
    return lists;
}

void CollectEntries(const Json& value, std::span<const std::string_view> path, std::vector<const Json*>& entries) {
    if (value.IsArray()) {
        for (const Json& item : value.Items())
            CollectEntries(item, path, entries);
    } else if (path.empty()) {
        entries.push_back(&value);
    } else if (const Json* member = MemberNamed(value, path.front())) {
        CollectEntries(*member, path.subspan(1), entries);
    }
}

/// An entry given again stands behind the first, which the game takes, and is made again at each start: a list that
/// holds one 100,000 times would hold the start up for minutes. So it is refused, as a name given twice in an object
/// is, in whichever spelling it names the same.
void CheckEntriesOnce(const RegisteredType& type, const Json& document, const std::string& file) {
    struct Earlier {
        Resolved Parts;
        const Json* Key;
        int Line;
    };
    for (const KeyedList& list : KeyedLists()) {
        if (!type.Id.IsNamed(list.Type))
            continue;
        std::vector<const Json*> entries;
        CollectEntries(document, list.Path, entries);
        // By the last part, so that a long list is compared only with those that may name the same.
        std::map<std::string, std::vector<Earlier>> earlier;
        for (const Json* entry : entries) {
            const Json* key = MemberNamed(*entry, list.Key);
            if (!key)
                continue;
            Resolved parts = list.Resolve(*key);
            std::vector<Earlier>& alike = earlier[parts.front()];
            for (const Earlier& first : alike) {
                const Resolved& shorter = first.Parts.size() < parts.size() ? first.Parts : parts;
                const Resolved& longer = first.Parts.size() < parts.size() ? parts : first.Parts;
                if (!std::equal(shorter.begin(), shorter.end(), longer.begin()))
                    continue;
                const std::string spelling =
                    first.Key->Dump() == key->Dump() ? "" : fmt::format(", as {}", Excerpt(first.Key->Dump()));
                throw JsonError(fmt::format("{}: the {} {} is given twice in the list (first on line {}{})",
                                            PlaceOf(file, *entry), list.Key, Excerpt(key->Dump()), first.Line,
                                            spelling));
            }
            alike.push_back({std::move(parts), key, entry->Line()});
        }
    }
}

/// Reads a list strictly, as the game does, and hears each template that it names. A configuration that it names by
/// path is read the same way, and kept by no one, since a download may still replace it.
class ListReader final : public AssetReader {
public:
    ListReader(std::string file, std::vector<NamedTemplate>& named) : AssetReader(std::move(file)), _named(named) {}

    Ref<Object> ReadDocument(const Json& document) {
        if (!document.Find("$type"))
            Fail(document, "a configuration asset needs a \"$type\"");
        return Read<Ref<Object>>(document);
    }

    Ref<Object> ReadReference(const Json& json, TypeId type) override {
        if (!json.IsString())
            return AssetReader::ReadReference(json, type);
        const std::string file = json.AsString() + std::string(Assets::ConfigSuffix);
        return ListReader(file, _named).ReadDocument(Assets::ReadJson(file));
    }

    void TemplateRead(const Template& read, const Json& where) override {
        _named.push_back({PlaceOf(Source(), where, MemberPath()), [read] { return read; }, NoFault, read.Path()});
    }

private:
    std::vector<NamedTemplate>& _named;
};

/// The document's member that the field reads, or null.
const Json* MemberFor(const Json& document, const FieldList& fields, const Field& field) {
    for (const auto& [name, member] : document.Members()) {
        if (fields.Find(name) == &field)
            return &member;
    }
    return nullptr;
}

std::string_view NameOf(const Field& field) {
    return field.Name.starts_with('_') ? field.Name.substr(1) : field.Name;
}

/// Each entry's view is one that the game declares, and a copy of its template holds it.
std::vector<NamedTemplate> ViewsOf(const ViewList& list, const Json& document, const std::string& file) {
    const FieldList fields = FieldsOf(const_cast<ViewList&>(list));
    const Json* entries = MemberFor(document, fields, fields.Items().front());
    std::vector<NamedTemplate> named;
    // The line of each view's first entry. An entry given again, by any of the view's names, would stand behind the
    // first, which the game takes, and be made again at each start.
    std::map<TypeId, int> listed;
    for (size_t index = 0; index < list.Views.size(); ++index) {
        const ViewTemplateData& data = list.Views[index];
        const Json& where = entries->Items()[index];
        const auto& all = ViewTypeAttribute::All();
        const auto declared = std::ranges::find_if(
            all, [&](const ViewTypeAttribute& attribute) { return attribute.Interface.IsNamed(data.ViewTypeName); });
        if (declared == all.end())
            throw JsonError(PlaceOf(file, where) + ": no view is called \"" + data.ViewTypeName + "\"");
        const TypeId view = declared->Interface;
        if (const auto [first, isNew] = listed.emplace(view, where.Line()); !isNew) {
            throw JsonError(fmt::format("{}: the view \"{}\" is given twice in the list (first on line {})",
                                        PlaceOf(file, where), Excerpt(data.ViewTypeName), first->second));
        }
        named.push_back({PlaceOf(file, where), [source = data.TemplateReference] { return source; },
                         [view](Node& copy) {
                             return FindView(copy, view) ? std::string() : "its template holds no " + view.Name();
                         },
                         data.TemplateReference.Path(), view.Name()});
    }
    return named;
}

/// A title is found by the short name of its message's class: one that names no such class shows no title.
void CheckTitles(const Features::Story::StoryViewConfig& story, const Json& document, const std::string& file) {
    const FieldList fields = FieldsOf(const_cast<Features::Story::StoryViewConfig&>(story));
    const Json* titles = MemberFor(document, fields, *fields.Find("Titles"));
    for (size_t index = 0; index < story.Titles.size(); ++index) {
        const std::string& name = story.Titles[index].MessageType;
        const RegisteredType* type = TypeRegistry::Find(name);
        const bool isMessage = type && type->Id.Name() == name &&
                               dynamic_cast<const ITitleMessage*>(
                                   type->Create(nullptr, Detail::Construction::Injection::Later).Get()) != nullptr;
        if (!isMessage)
            throw JsonError(PlaceOf(file, titles->Items()[index]) + ": no title's message is called \"" + name + "\"");
    }
}

}

ViewListsCheck::ViewListsCheck() {
    const std::vector<std::string> files = Files();
    // Each feature's views and the view root are found in their lists by name: without one, its screens can't be made.
    _pieces.emplace_back([files] {
        for (const std::string& file : files) {
            if (!Assets::Exists(file))
                throw JsonError(file + ": the game ships this list of views, and it is gone or no file");
        }
    });
    for (const std::string& file : files)
        _pieces.emplace_back([this, file] { ReadList(file); });
    _pieces.emplace_back([this] { CheckParts(); });
}

std::vector<std::string> ViewListsCheck::Files() {
    std::set<std::string> files;
    for (const std::vector<std::string>& found : {Assets::List(ListName), Assets::ShippedConfigs(ListName)}) {
        for (const std::string& file : found) {
            const std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
            if (name == ListName || name.ends_with("_" + std::string(ListName)))
                files.insert(file);
        }
    }
    return {files.begin(), files.end()};
}

bool ViewListsCheck::Step() {
    if (_pieces.empty())
        return false;
    const std::function<void()> piece = std::move(_pieces.front());
    _pieces.pop_front();
    piece();
    return true;
}

void ViewListsCheck::RunAll() {
    while (Step()) {
    }
}

void ViewListsCheck::ReadList(const std::string& file) {
    const Json document = Assets::ReadJson(file);
    std::vector<NamedTemplate> named;
    ListReader reader(file, named);
    const Ref<Object> list = reader.ReadDocument(document);

    const RegisteredType& type = *TypeRegistry::Of(*list);
    const FieldList fields = type.FieldsOf(*list);
    const bool isPart = dynamic_cast<const IViewListPart*>(list.Get()) != nullptr;
    Parts* parts = isPart ? &_parts[type.Name] : nullptr;
    if (parts) {
        parts->Files.push_back(PlaceOf(file, document));
        parts->Members.clear();
    }
    for (const Field& field : fields.Items()) {
        const bool held = MemberFor(document, fields, field) != nullptr;
        if (parts) {
            parts->Members.emplace_back(NameOf(field));
            if (held)
                parts->Held.emplace(NameOf(field));
        } else if (!held) {
            reader.Fail(document,
                        fmt::format("a list of views names each of its members; it lacks \"{}\"", NameOf(field)));
        }
    }

    CheckEntriesOnce(type, document, file);
    if (const auto* views = dynamic_cast<const ViewList*>(list.Get())) {
        named = ViewsOf(*views, document, file);
    } else if (const auto* root = dynamic_cast<const ViewConfig*>(list.Get())) {
        for (NamedTemplate& each : named) {
            if (each.Source() == root->ViewRootTemplate) {
                each.Fault = [](Node& copy) {
                    return copy.GetComponent<ViewRoot>() ? std::string() : "its root holds no ViewRoot";
                };
                each.Sought = "ViewRoot";
            }
        }
    } else if (const auto* story = dynamic_cast<const Features::Story::StoryViewConfig*>(list.Get())) {
        std::set<std::string> paths;
        for (const std::string& path : story->TemplatePaths()) {
            if (paths.insert(path).second)
                named.push_back({PlaceOf(file, document), [path] { return Template::Load(path); }, NoFault, path});
        }
        CheckTitles(*story, document, file);
    }
    // A template that the list names again for the same is made once: what a list holds costs the start what its
    // templates do, however often it names them.
    std::vector<NamedTemplate> once;
    std::set<std::pair<std::string, std::string>> made;
    for (NamedTemplate& each : named) {
        if (each.Path.empty() || made.emplace(each.Path, each.Sought).second)
            once.push_back(std::move(each));
    }
    named = std::move(once);

    // Made right after the list, so that the first fault found is the first in the order of the files.
    for (auto each = named.rbegin(); each != named.rend(); ++each) {
        _pieces.emplace_front([this, named = std::move(*each)] {
            try {
                const Template source = named.Source();
                const Handle<Node> copy = source.InstantiateInactive();
                const std::string fault = named.Fault(*copy);
                copy->DestroyNow();
                if (!fault.empty())
                    throw std::runtime_error(fault);
                if (!source.Path().empty())
                    _made.insert(source.Path());
            } catch (const std::exception& error) {
                throw JsonError(named.Place + ": " + error.what());
            }
        });
    }
}

void ViewListsCheck::CheckParts() const {
    for (const auto& [type, parts] : _parts) {
        for (const std::string& member : parts.Members) {
            if (!parts.Held.contains(member))
                throw JsonError(fmt::format("{}: none of these lists of {} names \"{}\"", fmt::join(parts.Files, ", "),
                                            type, member));
        }
    }
}

}
