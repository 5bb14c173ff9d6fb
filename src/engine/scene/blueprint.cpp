/*
 * Reads JSON templates into blueprint trees and keeps the loaded ones by path. Load enters a path
 * in the cache before reading it, and a BlueprintReader then applies the JSON to an empty node; a
 * nested "template" leads back into Load, so one cache serves all depths. A node starts as a copy
 * of its template, and its own keys are laid over that copy. Component fields are not interpreted
 * here: they stay JSON, stacked in layers with the source each came from. A failed read leaves no
 * cache entry behind.
 */
#include "engine/scene/blueprint.h"

#include "engine/assets/assets.h"
#include "runtime/strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <deque>

namespace Pelagrin {

namespace {

// A cache entry exists from the moment its file begins to be read, so a missing entry, a null
// blueprint and a finished one are three different states.
struct LoadedBlueprint {
    /// Null while the template is being read.
    std::shared_ptr<const NodeBlueprint> Blueprint;
    /// What reading its file parsed, about what forgetting it costs.
    uint64_t Characters = 0;
};

// Load holds an iterator into this map while nested loads insert and erase other entries. A
// std::map keeps such an iterator valid; a container that moves its elements would not.
std::map<std::string, LoadedBlueprint>& Loaded() {
    static std::map<std::string, LoadedBlueprint> loaded;
    return loaded;
}

// Min x, min y, max x, max y as fractions of the parent, with y up: "stretch_top" spans the whole
// width along the upper edge. For a pivot the first two numbers count, so "stretch" there means
// the bottom left corner.
const std::map<std::string, Vec4, std::less<>> AnchorPresets = {
    {"center", {0.5f, 0.5f, 0.5f, 0.5f}}, {"top", {0.5f, 1, 0.5f, 1}},
    {"bottom", {0.5f, 0, 0.5f, 0}},       {"left", {0, 0.5f, 0, 0.5f}},
    {"right", {1, 0.5f, 1, 0.5f}},        {"top_left", {0, 1, 0, 1}},
    {"top_right", {1, 1, 1, 1}},          {"bottom_left", {0, 0, 0, 0}},
    {"bottom_right", {1, 0, 1, 0}},       {"stretch", {0, 0, 1, 1}},
    {"stretch_x", {0, 0.5f, 1, 0.5f}},    {"stretch_y", {0.5f, 0, 0.5f, 1}},
    {"stretch_top", {0, 1, 1, 1}},        {"stretch_bottom", {0, 0, 1, 0}},
};

// Searches breadth first below `top`, which is itself no candidate. At equal depth the earlier
// parent's children come first, then list order. The result points into a Children vector and is
// valid until that vector grows or is replaced.
NodeBlueprint* FindNearest(NodeBlueprint& top, std::string_view name) {
    for (std::deque<NodeBlueprint*> open{&top}; !open.empty(); open.pop_front()) {
        for (NodeBlueprint& child : open.front()->Children) {
            if (child.Name == name)
                return &child;
            open.push_back(&child);
        }
    }
    return nullptr;
}

// Applies one source's JSON to nodes. The code after a call to Fail relies on it not returning, as
// where a preset that was not found would be dereferenced next.
class BlueprintReader : public JsonReader {
public:
    explicit BlueprintReader(const std::string& source) : JsonReader(UnknownFields::Reject, source) {}

    // Works in three steps whose order matters: the template, the node's own keys, then the
    // margins. It is also the recursion for children and overrides, so these accept the same keys
    // as a top node.
    void Apply(NodeBlueprint& node, const Json& json) {
        if (!json.IsObject())
            Fail(json, "expected a node");
        // The assignment replaces the whole node, so it must come before any other key. Child
        // nodes are copied, and components are shared as pointers to const, so later changes here
        // do not reach the cached template.
        if (const Json* base = json.Find("template"))
            node = *At(*base, [&] { return NodeBlueprint::Load(base->AsString()); });
        for (const auto& [key, value] : json.Members()) {
            // An upper-case first letter marks a component type, anything else a node property. An
            // empty key goes to ApplyProperty, which rejects it. The cast is needed because
            // isupper is undefined for negative char values.
            if (!key.empty() && std::isupper(static_cast<unsigned char>(key.front())))
                ApplyComponent(node, key, value);
            else
                ApplyProperty(node, key, value);
        }
        // Margins are converted with the anchors and pivot, which may be inherited or set by any
        // key above, so they wait until all of those are final.
        if (const Json* margins = json.Find("margins"))
            ApplyMargins(node, Read<Vec4>(*margins));
    }

private:
    /// Gives a failure the place of `json`.
    template <class F>
    std::invoke_result_t<F> At(const Json& json, F step) {
        // With nested templates each level catches the failure of the one below and fails again at
        // its own place.
        try {
            return step();
        } catch (const std::exception& error) {
            Fail(json, error.what());
        }
    }

    // Values not mentioned keep what the template gave. A plain number as rotation turns about z:
    // 90 becomes (0, 0, 90). "template" and "margins" pass without effect because Apply handles
    // them; a new property handled there must be let through here too.
    void ApplyProperty(NodeBlueprint& node, const std::string& key, const Json& value) {
        if (key == "name")
            Read(node.Name, value);
        else if (key == "tag")
            Read(node.Tag, value);
        else if (key == "active")
            Read(node.Active, value);
        else if (key == "layer")
            Read(node.Layer, value);
        else if (key == "position")
            Read(node.Position, value);
        else if (key == "rotation")
            node.Rotation = value.IsNumber() ? Vec3(0, 0, value.AsFloat()) : Read<Vec3>(value);
        else if (key == "scale")
            Read(node.Scale, value);
        else if (key == "size")
            Read(node.SizeDelta, value);
        else if (key == "pivot")
            node.Pivot = Vec2(ReadAnchors(value, key));
        else if (key == "anchor")
            ApplyAnchors(node, ReadAnchors(value, key));
        else if (key == "children")
            AddChildren(node, value);
        else if (key == "overrides")
            ApplyOverrides(node, value);
        else if (key != "template" && key != "margins")
            Fail(value, "unknown node property \"" + key + "\"");
    }

    /// A point's name, [x, y] or [min x, min y, max x, max y]. A number alone names no point: read as a vector, it
    /// would set every axis at once and put the node far off its parent.
    Vec4 ReadAnchors(const Json& value, std::string_view property) {
        if (value.IsString()) {
            auto preset = AnchorPresets.find(value.AsString());
            if (preset == AnchorPresets.end())
                Fail(value, "unknown " + std::string(property) + " \"" + Excerpt(value.AsString()) + "\"");
            return preset->second;
        }
        if (value.IsNumber()) {
            // The names come out in alphabetical order, since the map is sorted.
            std::string known;
            for (const auto& [name, point] : AnchorPresets)
                known += (known.empty() ? "" : ", ") + name;
            Fail(value, value.Dump() + " names no " + std::string(property) + " (known: " + known +
                            ", [x, y], [min x, min y, max x, max y])");
        }
        if (!value.IsArray() || (value.Items().size() != 2 && value.Items().size() != 4))
            Fail(value, "\"" + std::string(property) + "\" takes a name, [x, y] or [min x, min y, max x, max y]");
        Vec4 anchors = Read<Vec4>(value);
        // An anchor is a point of the parent, and a pivot one of the node or near it (a caret stands beside its
        // point): past that the node is drawn far off what can be seen, and nothing on it can be tapped.
        const auto [least, most] = property == "pivot" ? std::pair(-1.0f, 2.0f) : std::pair(0.0f, 1.0f);
        // Checks the numbers as written rather than the vector, so the failure points at the
        // offending one. The limits themselves are allowed: -0.5 passes for a pivot and fails for
        // an anchor.
        for (const Json& number : value.Items()) {
            if (number.AsFloat() < least || number.AsFloat() > most)
                Fail(number, fmt::format("{} puts the {} outside what can be seen: it takes numbers from {} to {}",
                                         number.Dump(), property, least, most));
        }
        // Two numbers make both anchors the same point: [0.5, 1] becomes (0.5, 1, 0.5, 1). The
        // other two components of `anchors` are not used then.
        return value.Items().size() == 2 ? Vec4(Vec2(anchors), Vec2(anchors)) : anchors;
    }

    static void ApplyAnchors(NodeBlueprint& node, Vec4 anchors) {
        node.AnchorMin = {anchors.x, anchors.y};
        node.AnchorMax = {anchors.z, anchors.w};
    }

    /// Left, bottom, right, top; only along the axes on which the node stretches.
    static void ApplyMargins(NodeBlueprint& node, Vec4 margins) {
        // Axis 0 takes margins 0 and 2, axis 1 takes 1 and 3. With left 10, right 30, pivot 0.5
        // and a stretched x, the size delta is -40 and the position 10 - 40 * 0.5 = -10, which
        // puts the edges 10 and 30 inside the anchors.
        for (int axis = 0; axis < 2; ++axis) {
            // Under "stretch_x", for example, the bottom and top margins are ignored and the
            // height stays as set.
            if (node.AnchorMin[axis] == node.AnchorMax[axis])
                continue;
            node.SizeDelta[axis] = -margins[axis] - margins[axis + 2];
            node.Position[axis] = margins[axis] + node.SizeDelta[axis] * node.Pivot[axis];
        }
    }

    void AddChildren(NodeBlueprint& node, const Json& children) {
        // New children follow those inherited from the template; an equal name does not merge
        // them. The reference from emplace_back stays good during Apply, which grows the child's
        // own list and not this one.
        for (const Json& child : *At(children, [&] { return &children.Items(); }))
            Apply(node.Children.emplace_back(), child);
    }

    void ApplyOverrides(NodeBlueprint& node, const Json& overrides) {
        for (const auto& [path, changes] : *At(overrides, [&] { return &overrides.Members(); })) {
            // An empty path leaves the target at the node itself.
            NodeBlueprint* target = &node;
            for (size_t start = 0; target && start < path.size();) {
                // Without a further slash, find gives npos, which is cut to the path's length.
                // "Panel/Title" yields 0 to 5, then 6 to 11, and a start of 12 ends the loop. Each
                // name is searched for below the node found before it, at any depth.
                size_t end = std::min(path.find('/', start), path.size());
                target = FindNearest(*target, std::string_view(path).substr(start, end - start));
                start = end + 1;
            }
            if (!target)
                Fail(changes, "there is no \"" + path + "\" to override");
            // A "template" among the changes replaces the target entirely, its name and children
            // included.
            Apply(*target, changes);
        }
    }

    /// Null takes an inherited component away, and a list adds several of one type.
    void ApplyComponent(NodeBlueprint& node, const std::string& typeName, const Json& values) {
        const RegisteredType* type = At(values, [&] { return &TypeRegistry::Get(typeName); });
        // An object of fields goes to the first component of this type. That entry gets a new
        // ComponentBlueprint instead of being edited, because the old one may be shared with the
        // cached template.
        auto inherited = std::ranges::find(node.Components, type, &ComponentBlueprint::Type);
        if (values.IsNull()) {
            std::erase_if(node.Components, [&](const auto& component) { return component->Type == type; });
        } else if (values.IsArray()) {
            // A list adds to inherited components of the type and does not replace them.
            for (const Json& each : values.Items())
                node.Components.push_back(WithLayer({type, {}}, each));
        } else if (inherited != node.Components.end()) {
            *inherited = WithLayer(**inherited, values);
        } else {
            node.Components.push_back(WithLayer({type, {}}, values));
        }
    }

    std::shared_ptr<const ComponentBlueprint> WithLayer(ComponentBlueprint component, const Json& values) {
        if (!values.IsObject())
            Fail(values, "expected the fields of " + component.Type->Name);
        // A replaced value is not read at all: it may name a node that only the base template's user would have had.
        for (BlueprintLayer& layer : component.Layers) {
            // Objects stay in the earlier layers because layers combine field by field. If the
            // base has {"Target": "Door", "Style": {"Size": 4}} and the new values are {"Target":
            // "Gate", "Style": {"Size": 6}}, the old "Target" is removed and both "Style" objects
            // remain.
            for (const auto& [name, value] : values.Members()) {
                if (!value.IsObject())
                    layer.Values.Remove(name);
            }
        }
        component.Layers.push_back({values, Source()});
        return std::make_shared<ComponentBlueprint>(std::move(component));
    }
};

}

std::shared_ptr<const NodeBlueprint> NodeBlueprint::Load(const std::string& path) {
    auto [entry, isNew] = Loaded().try_emplace(path);
    // Reached when a template nests itself, directly or through others: A loads B, which asks for
    // A while A's entry is still null.
    if (!isNew && !entry->second.Blueprint)
        throw std::runtime_error("the template \"" + path + "\" contains itself");
    if (!isNew)
        return entry->second.Blueprint;
    try {
        const std::string file = path + std::string(Assets::TemplateSuffix);
        const uint64_t parsed = Json::ParsedCharacters();
        const Json json = Assets::ReadJson(file);
        // Measured before Apply loads any nested templates, so their characters count towards
        // their own entries and not this one.
        entry->second.Characters = Json::ParsedCharacters() - parsed;
        auto blueprint = std::make_shared<NodeBlueprint>();
        BlueprintReader(file).Apply(*blueprint, json);
        // "ui/Panel" gives "Panel". Without a slash, npos + 1 is 0 and the whole path is the name.
        // This also replaces a name copied from a base template.
        if (!json.Find("name"))
            blueprint->Name = path.substr(path.rfind('/') + 1);
        // Setting the pointer is what marks the entry as finished.
        return entry->second.Blueprint = blueprint;
    } catch (...) {
        // If the null entry stayed, the next Load of this path would report a template that
        // contains itself instead of trying again.
        Loaded().erase(entry);
        throw;
    }
}

// The result is not cached, and a missing name stays as it is, since there is no path to take one
// from.
std::shared_ptr<const NodeBlueprint> NodeBlueprint::Read(const Json& json, const std::string& source) {
    auto blueprint = std::make_shared<NodeBlueprint>();
    BlueprintReader(source).Apply(*blueprint, json);
    return blueprint;
}

// Must not be called while a Load is under way, which still holds an iterator to its entry.
// Blueprints already handed out live on through their shared pointers.
void NodeBlueprint::ForgetLoaded() {
    Loaded().clear();
}

// With entries of 300, 500 and 200 characters, a request for 600 forgets the first two and returns
// true. Zero forgets nothing and just tells whether a finished one is there.
bool NodeBlueprint::ForgetLoaded(uint64_t characters) {
    auto& loaded = Loaded();
    uint64_t forgotten = 0;
    for (auto each = loaded.begin(); each != loaded.end() && forgotten < characters;) {
        // One that is being read stays: it is still to be filled in.
        if (!each->second.Blueprint) {
            ++each;
            continue;
        }
        forgotten += each->second.Characters;
        each = loaded.erase(each);
    }
    return std::ranges::any_of(loaded, [](const auto& each) { return each.second.Blueprint != nullptr; });
}

}
