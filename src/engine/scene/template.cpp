/*
 * Makes node trees, either from a blueprint or as a copy of live nodes. Both ways run through one
 * builder: nodes and components first, then fields, then injection, with the root inactive
 * throughout and destroyed if a step throws. Copied fields travel through JSON, where references
 * become numbers that are mapped to the copied objects. A Template itself is light: it holds a
 * path or a blueprint, and a path is read when the blueprint is first needed.
 */
#include "engine/scene/template.h"

#include "engine/scene/blueprint.h"
#include "engine/scene/scene_reader.h"
#include "runtime/container.h"
#include "runtime/scope.h"

namespace Pelagrin {

namespace {

/// Writes each reference as its place in a table, which `CopyReader` then reads.
class CopyWriter : public JsonWriter {
public:
    Json WriteReference(Object& object) override {
        Referenced.emplace_back(&object);
        // The number is the index just filled: the first reference written is 0, the next 1.
        return Count(Referenced) - 1;
    }

    std::vector<Ref<Object>> Referenced;
};

using Counterparts = std::map<const Object*, Object*>;

class CopyReader : public SceneReader {
public:
    CopyReader(Node& context, const CopyWriter& writer, const Counterparts& copies)
        : SceneReader(context.Path(), context, nullptr), _writer(writer), _copies(copies) {}

    Ref<Object> ReadReference(const Json& json, TypeId type) override {
        if (!json.IsInteger())
            return SceneReader::ReadReference(json, type);
        const Ref<Object>& original = _writer.Referenced.at(json.AsInt());
        auto copy = _copies.find(original.Get());
        // A reference to something inside the copied tree moves to its counterpart; one that
        // points outside it stays with the original object.
        return copy == _copies.end() ? original : copy->second;
    }

private:
    // Held by reference, as the table is still growing when the reader is made: each field is
    // written and then read in turn.
    const CopyWriter& _writer;
    const Counterparts& _copies;
};

}

/// Builds an object while it is inactive: first all its nodes and components, then their fields, which may refer to
/// any of them.
class TemplateBuilder {
public:
    TemplateBuilder(Node* parent, Container* container)
        : _parent(parent), _container(container || !parent ? container : parent->GetScope().GetContainer()) {}

    Handle<Node> Build(const NodeBlueprint& blueprint) {
        return Guarded([&] {
            AddNode(blueprint, _parent);
            for (Component* component : _components)
                ReadFields(*component);
        });
    }

    Handle<Node> Copy(const Node& original) {
        // `_originals` and `_components` are filled in step, so equal indices are a component and
        // its copy. No field is copied before the whole tree is, since a field may refer to a node
        // that comes later.
        return Guarded([&] {
            CopyNode(original, _parent);
            for (size_t i = 0; i < _components.size(); ++i)
                CopyFields(*_originals[i], *_components[i]);
        });
    }

private:
    template <class F>
    Handle<Node> Guarded(F build) {
        try {
            build();
            // Injection comes after the fields, so injected code finds them already filled in.
            if (_container)
                InjectHierarchy(*_root, *_container);
            return _root;
        } catch (...) {
            if (_root)
                _root->DestroyNow();
            throw;
        }
    }

    Node& NewNode(const std::string& name, bool active, Node* parent) {
        Node& node = *Node::Create(name, parent);
        if (_container)
            _container->GetScope().Adopt(node);
        // `_root` is still null for the first node, which therefore starts inactive whatever was
        // asked. Later nodes keep their own flag but lie under that inactive root. Setting `_root`
        // before this line would wake the tree while it is half built.
        node.SetActive(active && _root);
        if (!_root)
            _root = &node;
        return node;
    }

    Component& NewComponent(const RegisteredType& type, Node& node) {
        // Injection is put off, because the fields are not read yet; InjectHierarchy does it at
        // the end.
        auto component = type.Create(&node.GetScope(), Detail::Construction::Injection::Later).As<Component>();
        if (!component)
            throw std::runtime_error(type.Name + " on \"" + node.Path() + "\" is no component");
        node.Attach(*component);
        return *_components.emplace_back(component.Get());
    }

    void AddNode(const NodeBlueprint& blueprint, Node* parent) {
        Node& node = NewNode(blueprint.Name, blueprint.Active, parent);
        node.Tag = blueprint.Tag;
        node.Layer = blueprint.Layer.value_or(node.Layer);
        node._anchoredPosition = blueprint.Position;
        node._rotation = blueprint.Rotation;
        node._scale = blueprint.Scale;
        node._anchorMin = blueprint.AnchorMin;
        node._anchorMax = blueprint.AnchorMax;
        node._pivot = blueprint.Pivot;
        node._sizeDelta = blueprint.SizeDelta;
        // The component keeps its blueprint: ReadFields takes the layers from it, and a later copy
        // may need them again.
        for (const auto& component : blueprint.Components)
            NewComponent(*component->Type, node)._blueprint = component;
        for (const NodeBlueprint& child : blueprint.Children)
            AddNode(child, &node);
    }

    // `enabled` belongs to Component itself, so it is added to the fields of the type; both
    // templates and copies then treat it like the rest.
    static FieldList AllFieldsOf(Component& component, const RegisteredType& type) {
        static const std::vector<std::string_view> enabled{"enabled"};
        FieldList fields = type.FieldsOf(component);
        fields.Add(enabled, component._enabled);
        return fields;
    }

    void ReadFields(Component& component) {
        const FieldList fields = AllFieldsOf(component, *component._blueprint->Type);
        // Layers are read in order, so a later one overrides what an earlier one set. With the
        // root as the top, names cannot reach nodes outside the template.
        for (const BlueprintLayer& layer : component._blueprint->Layers)
            SceneReader(layer.Source, component.GetNode(), _root.Get()).ReadFields(fields, layer.Values);
    }

    void CopyNode(const Node& original, Node* parent) {
        // Taken before the new node exists: if the copy goes under its own original, it would
        // otherwise appear among the children to be copied.
        const std::vector<Ref<Node>> children = original._children;
        Node& node = NewNode(original._name, original._activeSelf, parent);
        _copies[&original] = &node;
        node.Tag = original.Tag;
        node.Layer = original.Layer;
        node._anchoredPosition = original._anchoredPosition;
        node._rotation = original._rotation;
        node._scale = original._scale;
        node.SetAnchors(original._anchorMin, original._anchorMax);
        node.SetPivot(original._pivot);
        node.SetSizeDelta(original._sizeDelta);
        for (const Ref<Component>& component : original._components) {
            const RegisteredType* type = TypeRegistry::Of(*component);
            if (!type)
                throw std::logic_error(TypeNameOf(*component) + " cannot be copied: its type is not registered.");
            Component& copy = NewComponent(*type, node);
            copy._blueprint = component->_blueprint;
            _copies[component.Get()] = &copy;
            _originals.push_back(component.Get());
        }
        for (const Ref<Node>& child : children) {
            // The same can happen deeper down. When A is copied to under its child B, B's children
            // already include the new root by the time B is copied, and following it would never
            // end.
            if (child != _root.Get())
                CopyNode(*child, &node);
        }
    }

    void CopyFields(Component& original, Component& copy) {
        const RegisteredType& type = *TypeRegistry::Of(original);
        const FieldList from = AllFieldsOf(original, type);
        const FieldList to = AllFieldsOf(copy, type);
        // Each component gets its own table, so the numbers written here have a meaning only to
        // the reader made beside it.
        CopyWriter writer;
        CopyReader reader(copy.GetNode(), writer, _copies);
        for (size_t i = 0; i < to.Items().size(); ++i) {
            const Field& field = to.Items()[i];
            const Json value = field.Converter->Write(from.Items()[i].Value, writer);
            // A template with no path is written as a mere marker that cannot be read back. A
            // value with the marker anywhere in it, such as a list with one inline template, is
            // read again whole from the blueprint. With no blueprint, the field stays as it was
            // constructed.
            if (value.Dump().find(TemplateValue().Dump()) == std::string::npos)
                reader.Read(field.Value, *field.Converter, value);
            else if (copy._blueprint)
                ReadAgain(field, to, *copy._blueprint, reader);
        }
    }

    static void ReadAgain(const Field& field, const FieldList& fields, const ComponentBlueprint& blueprint,
                          JsonReader& reader) {
        // Goes through the layers in their original order, so the last one that sets the field
        // wins, just as in ReadFields.
        for (const BlueprintLayer& layer : blueprint.Layers) {
            for (const auto& [name, value] : layer.Values.Members()) {
                if (fields.Find(name) == &field)
                    reader.Read(field.Value, *field.Converter, value);
            }
        }
    }

    Node* _parent;
    Container* _container;
    Handle<Node> _root;
    std::vector<Component*> _components;
    std::vector<Component*> _originals;
    Counterparts _copies;
};

Template Template::Load(std::string_view path) {
    // Only existence is checked here, so a wrong path fails at once while the reading waits for
    // Blueprint().
    if (!Exists(path))
        throw std::runtime_error("unknown template \"" + std::string(path) + "\"");
    Template loaded;
    loaded._path = path;
    return loaded;
}

bool Template::Exists(std::string_view path) {
    return Assets::Exists(std::string(path) + std::string(Assets::TemplateSuffix));
}

Template Template::Parse(std::string_view text) {
    Template parsed;
    parsed._blueprint = NodeBlueprint::Read(Json::Parse(text), "template text");
    return parsed;
}

const NodeBlueprint& Template::Blueprint() const {
    if (!*this)
        throw std::logic_error("An empty template was instantiated.");
    if (!_blueprint)
        _blueprint = NodeBlueprint::Load(_path);
    return *_blueprint;
}

bool Template::StartsActive() const {
    return Blueprint().Active;
}

Handle<Node> Template::InstantiateInactive(Borrowed<Node> parent, Borrowed<Container> container) const {
    return TemplateBuilder(parent.Get(), container.Get()).Build(Blueprint());
}

Handle<Node> Template::Instantiate(Borrowed<Node> parent, Borrowed<Container> container) const {
    const bool active = Blueprint().Active;
    Handle<Node> node = InstantiateInactive(parent, container);
    // Activation comes last, when fields and injection are complete.
    node->SetActive(active);
    return node;
}

Handle<Node> Duplicate(Borrowed<Node> original, Borrowed<Node> parent) {
    // The container comes from the original's scope, not from the new parent's.
    Handle<Node> copy = TemplateBuilder(parent.Get(), original->GetScope().GetContainer()).Copy(*original);
    copy->SetActive(original->IsActiveSelf());
    return copy;
}

void InjectHierarchy(Node& root, Container& container) {
    // Both lists are copied before they are walked, since injection runs code that may change
    // them. Children added by it are not visited here. A node's components are injected before
    // those of its children.
    const std::vector<Ref<Node>> children = root.Children();
    container.GetScope().Adopt(root);
    for (const Ref<Component>& component : std::vector(root.Components()))
        container.InjectInto(*component);
    for (const Ref<Node>& child : children)
        InjectHierarchy(*child, container);
}

Json TemplateValue() {
    return "$template";
}

void JsonConverter<Template>::Read(Template& value, const Json& json, JsonReader& reader) {
    // A string is a path and throws if there is no such template; an object is an inline
    // blueprint; anything else, null included, gives an empty template.
    value = json.IsString() ? Template::Load(json.AsString()) : Template();
    if (json.IsObject()) {
        value._blueprint = NodeBlueprint::Read(json, reader.Source());
        NodeBlueprint::OnInlineTemplateRead().Invoke(value);
    }
    // Told in every case, also for an empty template, once the value is complete.
    if (auto* assets = dynamic_cast<AssetReader*>(&reader))
        assets->TemplateRead(value, json);
}

Event<Template>& NodeBlueprint::OnInlineTemplateRead() {
    static Event<Template> read;
    return read;
}

Json JsonConverter<Template>::Write(const Template& value, JsonWriter&) {
    // Empty gives null, a known path gives that path, and a template without a path gives the
    // marker that CopyFields looks for.
    return !value ? Json() : value._path.empty() ? TemplateValue() : Json(value._path);
}

}
