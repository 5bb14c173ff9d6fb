#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/node.h"
#include "runtime/event.h"

namespace Pelagrin {

struct NodeBlueprint;

/// The recipe of a scene object, or none; docs/content.md describes the files. As a field it is the path of a
/// template, which is read when first used, or a node written in place.
class Template {
public:
    Template() = default;
    /// `path` lacks ".template.json". Throws when there is no such file.
    static Template Load(std::string_view path);
    static bool Exists(std::string_view path);
    /// A template from text, for tests and tools.
    static Template Parse(std::string_view text);

    /// Makes the object under `parent`, has `container` inject its components, and activates it.
    /// Without a container the parent's does that; with neither, the object is global and is not injected.
    Handle<Node> Instantiate(Borrowed<Node> parent = nullptr, Borrowed<Container> container = nullptr) const;
    /// The same, but the object stays inactive, so none of its components is created yet.
    Handle<Node> InstantiateInactive(Borrowed<Node> parent = nullptr, Borrowed<Container> container = nullptr) const;
    /// Answers the first T on or under the new object; throws when there is none.
    template <class T>
    Handle<T> Instantiate(Borrowed<Node> parent = nullptr, Borrowed<Container> container = nullptr) const {
        if (Handle<T> component = Instantiate(parent, container)->template GetComponentInChildren<T>(Search::All))
            return component;
        throw std::runtime_error("The template \"" + _path + "\" has no " + TypeName<T>() + ".");
    }

    /// Whether `Instantiate` leaves the object active.
    bool StartsActive() const;

    /// Empty for one written in place.
    const std::string& Path() const { return _path; }
    explicit operator bool() const { return _blueprint || !_path.empty(); }
    bool operator==(const Template& other) const {
        return _path == other._path && (!_path.empty() || _blueprint == other._blueprint);
    }

private:
    friend struct JsonConverter<Template>;

    const NodeBlueprint& Blueprint() const;

    std::string _path;
    mutable std::shared_ptr<const NodeBlueprint> _blueprint;
};

/// A copy of a live object with the present values of its fields. References into the original lead into the copy.
Handle<Node> Duplicate(Borrowed<Node> original, Borrowed<Node> parent = nullptr);

/// Has the container inject every component on and under the node, also for a second time.
void InjectHierarchy(Node& root, Container& container);

/// Binds what content writes for a call: "Type.Operation", "Path:Type.Operation", {"call": "...", "with": value},
/// or a list of these. The component is looked for on and under `context`, then around it.
Callback<> BindOperations(const Json& calls, Node& context);

/// What a converter writes when it cannot write its value: a copy then reads the template's value again.
Json TemplateValue();

namespace Detail {

Ref<Object> ReadSceneReference(const Json& json, JsonReader& reader, bool (*accepts)(Object&), TypeId type);
Callback<> ReadOperations(const Json& json, JsonReader& reader);

}

DECLARE_JSON_CONVERTER(Template);

/// In a template: the name or path of a node, which stands for that node or for its component T.
template <class T>
struct JsonConverter<Handle<T>> {
    static void Read(Handle<T>& value, const Json& json, JsonReader& reader) {
        auto accepts = [](Object& object) { return dynamic_cast<T*>(&object) != nullptr; };
        Ref<Object> target = Detail::ReadSceneReference(json, reader, accepts, TypeId::Of<T>());
        value = Handle<T>::Lasting(dynamic_cast<T*>(target.Get()));
    }
    static Json Write(const Handle<T>& value, JsonWriter& writer) {
        return value ? writer.WriteReference(*value) : Json();
    }
};

/// In a template: the operations that the event calls. They stay wired for the object's whole life.
template <class... Args>
struct JsonConverter<Event<Args...>> {
    static void Read(Event<Args...>& event, const Json& json, JsonReader& reader) {
        event.Subscribe(Callback<Args...>::Unowned(Detail::ReadOperations(json, reader)));
    }
    static Json Write(const Event<Args...>&, JsonWriter&) { return TemplateValue(); }
};

}
