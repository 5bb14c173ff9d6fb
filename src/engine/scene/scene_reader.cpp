/*
 * Turns names in scene data into live objects and operations on them. A search starts at the
 * context node and widens one ancestor at a time, with a predicate deciding what counts as a hit.
 * Operation texts are parsed and resolved once, while binding, so an unknown name fails then and
 * not when the callback runs. The free functions at the end let field converters and other code
 * use the same search.
 */
#include "engine/scene/scene_reader.h"

namespace Pelagrin {

namespace {

using Accepts = std::function<bool(Object&)>;

Object* AcceptedOn(Node& node, const Accepts& accepts) {
    if (accepts(node))
        return &node;
    for (const Ref<Component>& component : node.Components()) {
        if (accepts(*component))
            return component.Get();
    }
    return nullptr;
}

// Depth first, with the node itself before its children, so the first hit in tree order wins.
Object* AcceptedUnder(Node& node, const Accepts& accepts) {
    Object* found = AcceptedOn(node, accepts);
    for (size_t i = 0; !found && i < node.Children().size(); ++i)
        found = AcceptedUnder(*node.Children()[i], accepts);
    return found;
}

const RegisteredOperation* FindOperation(Object& object, std::string_view typeName, std::string_view name) {
    using Self = Node;
    // Nodes get their operations from this table instead of the TypeRegistry, so SetActive and
    // Destroy are the ones that data can call on a node.
    static const RegisteredType nodeType{
        .Id = TypeId::Of<Node>(), .Name = "Node", .Operations = {OPERATION(SetActive), OPERATION(Destroy)}};
    const RegisteredType* type = dynamic_cast<Node*>(&object) ? &nodeType : TypeRegistry::Of(object);
    if (!type || type->Name != typeName)
        return nullptr;
    auto operation = std::ranges::find(type->Operations, name, &RegisteredOperation::Name);
    return operation == type->Operations.end() ? nullptr : &*operation;
}

SceneReader& RequireSceneReader(const Json& json, JsonReader& reader) {
    auto* sceneReader = dynamic_cast<SceneReader*>(&reader);
    if (!sceneReader)
        reader.Fail(json, "only a template can refer to nodes");
    return *sceneReader;
}

}

Object* SceneReader::FindTarget(std::string_view path, const Accepts& accepts) const {
    // Climbs until `_top` has been searched too; with a null `_top` it goes on to the root of the
    // tree.
    for (Node* around = &_context; around; around = around == _top ? nullptr : around->Parent()) {
        if (path == "*") {
            if (Object* found = AcceptedUnder(*around, accepts))
                return found;
        } else if (Handle<Node> node = around->Find(path)) {
            // A path that leads to a node ends the search even if nothing there is accepted; the
            // result is then null, and no ancestor is tried. Only "*" keeps climbing after a miss.
            return AcceptedOn(*node, accepts);
        } else if (around->Name() == path) {
            return AcceptedOn(*around, accepts);
        }
    }
    return nullptr;
}

Callback<> SceneReader::BindOperations(const Json& calls) const {
    if (calls.IsNull())
        return {};
    if (!calls.IsArray())
        return BindOperation(calls);
    std::vector<Callback<>> bound;
    for (const Json& call : calls.Items())
        bound.push_back(BindOperation(call));
    // The list is captured by value, as it must outlive this call. The operations run in the order
    // of the array, and an empty array gives a callback that does nothing.
    return Callback<>::Unowned([bound] {
        for (const Callback<>& call : bound)
            call();
    });
}

Callback<> SceneReader::BindOperation(const Json& call) const {
    const std::string& text = (call.IsObject() ? call.At("call") : call).AsString();
    const size_t colon = text.rfind(':');
    const size_t dot = text.rfind('.');
    const std::string path = colon == std::string::npos ? "*" : text.substr(0, colon);
    // "Hall/Door:Lock.Open" splits into "Hall/Door", "Lock" and "Open". Without a colon, `colon +
    // 1` wraps round to 0 and the length comes out as `dot`, so "Lock.Open" still gives "Lock".
    const std::string typeName = text.substr(colon + 1, dot - colon - 1);
    const std::string name = text.substr(dot + 1);

    Object* target = FindTarget(path, [&](Object& object) { return FindOperation(object, typeName, name) != nullptr; });
    if (!target)
        Fail(call, "nothing here has the registered operation \"" + text + "\"");
    // The target is held by handle, so the callback does not keep it alive and does nothing once
    // it is gone. The locked Ref holds it while the operation runs.
    return Callback<>::Unowned([handle = Handle<Object>::Lasting(target),
                                run = FindOperation(*target, typeName, name)->Call,
                                argument = call.Find("with") ? call.At("with") : Json()] {
        if (Ref<Object> alive = handle.Lock())
            run(*alive, argument);
    });
}

Callback<> BindOperations(const Json& calls, Node& context) {
    return SceneReader(context.Path(), context, nullptr).BindOperations(calls);
}

Callback<> Detail::ReadOperations(const Json& json, JsonReader& reader) {
    return RequireSceneReader(json, reader).BindOperations(json);
}

Ref<Object> Detail::ReadSceneReference(const Json& json, JsonReader& reader, bool (*accepts)(Object&), TypeId type) {
    if (json.IsNull())
        return nullptr;
    // Values that are not strings go to the reader's own ReadReference, which is where a copy
    // resolves its numbered references.
    if (!json.IsString())
        return reader.ReadReference(json, type);
    Object* target = RequireSceneReader(json, reader).FindTarget(json.AsString(), accepts);
    if (!target)
        reader.Fail(json, "found no " + type.Name() + " at \"" + json.AsString() + "\"");
    return target;
}

}
