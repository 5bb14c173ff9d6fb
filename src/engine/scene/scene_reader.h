#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

/// Reads the fields of a component, whose values may name the nodes around it.
class SceneReader : public AssetReader {
public:
    /// Names are looked for under `context`, then under each of its ancestors up to `top`.
    SceneReader(std::string source, Node& context, Node* top)
        : AssetReader(std::move(source)), _context(context), _top(top) {}

    /// The node at the path if it is accepted, or else its first accepted component. "*" is the nearest such component.
    Object* FindTarget(std::string_view path, const std::function<bool(Object&)>& accepts) const;
    Callback<> BindOperations(const Json& calls) const;
    Node& Context() const { return _context; }

private:
    Callback<> BindOperation(const Json& call) const;

    Node& _context;
    Node* _top;
};

}
