#pragma once

#include "engine/clips/animation_clip.h"
#include "engine/scene/node.h"

#include <functional>

namespace Pelagrin {

/// Something in the scene that a track moves, as up to four numbers.
struct AnimatedProperty {
    Handle<Object> Owner;
    int Width = 1;
    std::function<Vec4()> Get;
    std::function<void(Vec4)> Set;
};

/// A clip together with the nodes and components that its tracks name.
class BoundClip {
public:
    const AnimationClip& Clip() const { return _clip; }

    /// Below a weight of 1 it only moves the present values that far towards the clip's.
    void Apply(float time, float weight = 1) const;
    /// Puts back what its properties held when it was bound.
    void Restore() const;

private:
    friend class ClipBinder;

    struct Binding {
        const KeyTrack* Track;
        AnimatedProperty Property;
        Vec4 Initial;
    };

    AnimationClip _clip;
    std::vector<Binding> _bindings;
};

/// Finds the targets of clips under a node. One binder serves all the clips of a player, because it remembers how far
/// their "offset" tracks have shifted each node.
class ClipBinder {
public:
    /// A track whose target is missing is left out and logged, unless its path ends in "?".
    BoundClip Bind(const AnimationClip& clip, Node& root);

private:
    AnimatedProperty Resolve(const KeyTrack& track, Node& node);
    AnimatedProperty OffsetOf(Node& node);

    std::vector<std::pair<Handle<Node>, std::shared_ptr<Vec2>>> _offsets;
};

/// Throws `JsonError` for a property, component type or picture that does not exist.
void CheckSceneTrack(const KeyTrack& track);

/// When the event's name has the form "Component.Operation", calls that on or around `node`. Failures are logged.
void CallEventOperation(const AnimationEvent& event, Node& node);

}
