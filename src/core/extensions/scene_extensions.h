#pragma once

#include "engine/scene/node.h"

namespace Pelagrin::Core::Extensions {

inline namespace TransformExtensions {

/// A copy, which is safe to walk while the children change.
std::vector<Handle<Node>> GetAllChilds(Borrowed<Node> node);
/// Destroys the children at the end of the frame.
void Clear(Borrowed<Node> node);

/// Each sets one edge's inset from its anchor, and keeps the other three.
Node& Left(Borrowed<Node> rect, float value);
Node& Right(Borrowed<Node> rect, float value);
Node& Bottom(Borrowed<Node> rect, float value);
Node& Top(Borrowed<Node> rect, float value);

}

inline namespace EngineExtensions {

/// A copy of a live object, as a new root.
Handle<Node> Instantiate(Borrowed<Node> original);

}

inline namespace SceneObjectExtensions {

/// False, with a line in the log, when that fails.
bool DestroySceneObjectImmediately(Borrowed<Node> node);

}

}
