/*
 * Wraps common work on scene nodes: listing, clearing, copying and destroying them, and setting
 * the insets of a rectangle. The four edge setters return the node they were given, so calls can
 * be chained.
 */
#include "core/extensions/scene_extensions.h"

#include "engine/scene/template.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::Extensions {

std::vector<Handle<Node>> TransformExtensions::GetAllChilds(Borrowed<Node> node) {
    return {node->Children().begin(), node->Children().end()};
}

void TransformExtensions::Clear(Borrowed<Node> node) {
    for (const Handle<Node>& child : GetAllChilds(node))
        child->Destroy();
}

Node& TransformExtensions::Left(Borrowed<Node> rect, float value) {
    rect->SetOffsets({value, rect->OffsetMin().y}, rect->OffsetMax());
    return *rect;
}

// Offsets grow to the right and upwards, so an inset from the right or the top edge is stored
// negated: a value of 20 gives an `OffsetMax().x` of -20.
Node& TransformExtensions::Right(Borrowed<Node> rect, float value) {
    rect->SetOffsets(rect->OffsetMin(), {-value, rect->OffsetMax().y});
    return *rect;
}

Node& TransformExtensions::Bottom(Borrowed<Node> rect, float value) {
    rect->SetOffsets({rect->OffsetMin().x, value}, rect->OffsetMax());
    return *rect;
}

Node& TransformExtensions::Top(Borrowed<Node> rect, float value) {
    rect->SetOffsets(rect->OffsetMin(), {rect->OffsetMax().x, -value});
    return *rect;
}

Handle<Node> EngineExtensions::Instantiate(Borrowed<Node> original) {
    return Duplicate(original);
}

// Only failures derived from `std::exception` become false; others pass on to the caller.
bool SceneObjectExtensions::DestroySceneObjectImmediately(Borrowed<Node> node) {
    try {
        node->DestroyNow();
        return true;
    } catch (const std::exception& failure) {
        Diagnostics::Info(failure.what());
        return false;
    }
}

}
