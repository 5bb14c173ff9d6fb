#pragma once

#include "engine/scene/template.h"
#include "runtime/type_registry.h"

namespace Pelagrin {

/// One file's say on a node or component. Layers apply in order, so a later one overrides single fields.
struct BlueprintLayer {
    Json Values;
    std::string Source;
};

struct ComponentBlueprint {
    const RegisteredType* Type = nullptr;
    std::vector<BlueprintLayer> Layers;
};

/// A template with all that it nests and overrides worked in.
struct NodeBlueprint {
    std::string Name;
    std::string Tag;
    bool Active = true;
    /// Without one the node takes its parent's.
    std::optional<int> Layer;
    Vec3 Position{0};
    Vec3 Rotation{0};
    Vec3 Scale{1};
    Vec2 AnchorMin{0.5f};
    Vec2 AnchorMax{0.5f};
    Vec2 Pivot{0.5f};
    Vec2 SizeDelta{0};
    std::vector<std::shared_ptr<const ComponentBlueprint>> Components;
    std::vector<NodeBlueprint> Children;

    static std::shared_ptr<const NodeBlueprint> Load(const std::string& path);
    static std::shared_ptr<const NodeBlueprint> Read(const Json& json, const std::string& source);
    static void ForgetLoaded();
    /// Forgets loaded blueprints, the first in the order of their paths, until those forgotten were read from so many
    /// characters of content, which is about what forgetting them costs; whether any are left.
    static bool ForgetLoaded(uint64_t characters);
    /// Lets the content check find the templates that are written in place, however deep in a field.
    static Event<Template>& OnInlineTemplateRead();
};

}
