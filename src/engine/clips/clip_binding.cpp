/*
 * Turns the tracks of a clip into getters and setters on live nodes and components, then drives
 * those with curve values. Binding resolves a track once, against a table of short names or else
 * as a field of a registered component type, and notes the value held at that moment. Applying
 * reads, mixes and writes through the closures. These hold bare references, so the watched owner
 * must be checked before they are called. Offsets also keep a running shift in the binder, shared
 * by the bindings of one node.
 */
#include "engine/clips/clip_binding.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/diagnostics.h"

#include <fmt/format.h>

namespace Pelagrin {
namespace {

enum class Subject { Position, Offset, Scale, Rotation, Size, Active, Alpha, Color, Sprite };

struct Shortcut {
    std::string_view Name;
    Subject Of;
    /// One part of a vector.
    std::optional<int> Axis = {};
};

// An axis narrows the subject to that one number; without it the track moves the whole value.
constexpr Shortcut Shortcuts[] = {
    {"position", Subject::Position}, {"x", Subject::Position, 0},        {"y", Subject::Position, 1},
    {"z", Subject::Position, 2},     {"offset", Subject::Offset},        {"offsetX", Subject::Offset, 0},
    {"offsetY", Subject::Offset, 1}, {"scale", Subject::Scale},          {"scaleX", Subject::Scale, 0},
    {"scaleY", Subject::Scale, 1},   {"rotation", Subject::Rotation, 2}, {"size", Subject::Size},
    {"width", Subject::Size, 0},     {"height", Subject::Size, 1},       {"active", Subject::Active},
    {"alpha", Subject::Alpha},       {"color", Subject::Color},          {"sprite", Subject::Sprite},
};

// Null means that the name is no shortcut, and `Resolve` then reads it as a path to a component's
// field.
const Shortcut* FindShortcut(std::string_view name) {
    const auto* found = std::ranges::find(Shortcuts, name, &Shortcut::Name);
    return found == std::end(Shortcuts) ? nullptr : found;
}

/// Lasting, because a pooled object plays its clips on through every trip to the pool.
Handle<Object> Watch(Object& owner) {
    return Handle<Object>::Lasting(&owner);
}

// `value` must live inside `owner`, since the closures keep only its address. Whole numbers are
// rounded, not cut: a mixed 2.6 is stored as 3. A switch goes the same way, so 0.5 turns it on and
// 0.4 turns it off.
template <class T>
AnimatedProperty NumberAt(Object& owner, T& value) {
    return {Watch(owner), 1, [&value] { return Vec4(static_cast<float>(value)); },
            [&value](Vec4 to) { value = static_cast<T>(std::is_integral_v<T> ? std::round(to.x) : to.x); }};
}

// `floats` must point at `width` floats in a row, and `width` may be at most 4, because the copy
// passes through a single Vec4.
AnimatedProperty FloatsAt(Object& owner, void* floats, int width) {
    const size_t bytes = sizeof(float) * static_cast<size_t>(width);
    return {Watch(owner), width,
            [floats, bytes] {
                Vec4 value;
                std::memcpy(&value.x, floats, bytes);
                return value;
            },
            [floats, bytes](Vec4 to) { std::memcpy(floats, &to.x, bytes); }};
}

// Reads the whole vector anew on each write and changes one part, so separate "x" and "y" tracks
// on a node do not undo each other.
AnimatedProperty AxisOf(AnimatedProperty whole, int axis) {
    return {whole.Owner, 1, [get = whole.Get, axis] { return Vec4(get()[axis]); },
            [whole, axis](Vec4 to) {
                Vec4 value = whole.Get();
                value[axis] = to.x;
                whole.Set(value);
            }};
}

Renderer& RendererOf(Node& node) {
    if (const Handle<Renderer> renderer = node.GetComponent<Renderer>()) {
        return *renderer;
    }
    throw std::runtime_error("the node draws nothing");
}

// A childless node with a renderer and no group fades through its own colour; any other fades
// through a group, which is added if it has none. The choice falls at binding, so children added
// later do not change it.
AnimatedProperty AlphaOf(Node& node) {
    Handle<CanvasGroup> group = node.GetComponent<CanvasGroup>();
    if (const Handle<Renderer> renderer = node.GetComponent<Renderer>();
        renderer && !group && node.Children().empty()) {
        return NumberAt(*renderer, renderer->Color.A);
    }
    if (!group) {
        group = node.AddComponent<CanvasGroup>();
    }
    return NumberAt(*group, group->Alpha);
}

/// Its number is the index of a key.
AnimatedProperty SpriteOf(Node& node, const KeyTrack& track) {
    const Handle<Image> image = node.GetComponent<Image>();
    const Handle<SpriteRenderer> renderer = node.GetComponent<SpriteRenderer>();
    if (!image && !renderer) {
        throw std::runtime_error("the node shows no picture");
    }
    // Looked up once, in the order of the keys, so that the index from `TextIndexAt` picks a
    // picture without a search in each frame.
    std::vector<Sprite> pictures;
    for (const TextKey& key : track.Texts) {
        pictures.push_back(Sprite::Find(key.Text));
    }
    // An image wins when the node has both.
    Sprite& shown = image ? image->Sprite : renderer->Sprite;
    // The getter answers a plain 0 because pictures are neither mixed nor restored; it is called
    // only to fill the binding's initial value.
    return {image ? Watch(*image) : Watch(*renderer), 1, [] { return Vec4(0); },
            [&shown, pictures](Vec4 to) { shown = pictures[static_cast<size_t>(to.x)]; }};
}

/// "Image.fillAmount", or "Image.material.shine" for a value of the renderer's material.
AnimatedProperty FieldOf(Node& node, std::string_view property) {
    const size_t dot = property.find('.');
    const RegisteredType& type = TypeRegistry::Get(property.substr(0, dot));
    const auto found =
        std::ranges::find(node.Components(), &type, [](const Ref<Component>& each) { return TypeRegistry::Of(*each); });
    if (found == node.Components().end()) {
        throw std::runtime_error("the node has no " + type.Name);
    }
    Component& component = **found;
    std::string_view name = property.substr(dot + 1);
    // The switch is not a plain field: it has to go through `SetEnabled`, with a mixed value
    // counting as on from 0.5.
    if (name == "enabled") {
        return {Watch(component), 1, [&component] { return Vec4(component.IsEnabled() ? 1 : 0); },
                [&component](Vec4 to) { component.SetEnabled(to.x >= 0.5f); }};
    }
    FieldList fields = type.FieldsOf(component);
    // Steps into a material: for "material.shine" the outer field is "material" and the name left
    // to find is "shine". If the outer field is no material, the list is empty and the search ends
    // in the error at the bottom.
    if (const size_t inner = name.find('.'); inner != std::string_view::npos) {
        const Field* outer = fields.Find(name.substr(0, inner));
        fields = outer && outer->As<Material>() ? FieldsOf(*outer->As<Material>()) : FieldList();
        name.remove_prefix(inner + 1);
    }
    if (const Field* field = fields.Find(name)) {
        // A width of 0 means that the field is not made of floats, and leaves it to the whole
        // number and switch cases below.
        if (const int width = field->As<float>()   ? 1
                              : field->As<Vec2>()  ? 2
                              : field->As<Vec3>()  ? 3
                              : field->As<Color>() ? 4
                                                   : 0) {
            return FloatsAt(component, field->Value, width);
        }
        if (int* number = field->As<int>()) {
            return NumberAt(component, *number);
        }
        if (bool* flag = field->As<bool>()) {
            return NumberAt(component, *flag);
        }
    }
    throw std::runtime_error("the component has no such number, switch, vector or colour");
}

AnimatedProperty PropertyOf(Node& node, Subject subject, const KeyTrack& track) {
    switch (subject) {
    case Subject::Position:
        // The x and y are those of the anchored position, while z comes from the local position.
        return {Watch(node), 3, [&node] { return Vec4(node.AnchoredPosition(), node.LocalPosition().z, 0); },
                [&node](Vec4 to) {
                    // Depth is written first, with the present x and y, and only if it changes.
                    // The anchored position comes last, so that it has the final say over x and y.
                    if (const Vec3 local = node.LocalPosition(); local.z != to.z) {
                        node.SetLocalPosition(Vec3(local.x, local.y, to.z));
                    }
                    node.SetAnchoredPosition(Vec2(to));
                }};
    case Subject::Scale:
        // A width of 2 keeps a single number off the depth: 1.5 on a scale of (1, 1, 1) gives
        // (1.5, 1.5, 1). A track with three channels still moves z.
        return {Watch(node), 2, [&node] { return Vec4(node.LocalScale(), 0); },
                [&node](Vec4 to) { node.SetLocalScale(Vec3(to)); }};
    case Subject::Rotation:
        return {Watch(node), 3, [&node] { return Vec4(node.LocalRotation(), 0); },
                [&node](Vec4 to) { node.SetLocalRotation(Vec3(to)); }};
    case Subject::Size:
        return {Watch(node), 2, [&node] { return Vec4(node.SizeDelta(), 0, 0); },
                [&node](Vec4 to) { node.SetSizeDelta(Vec2(to)); }};
    case Subject::Active:
        return {Watch(node), 1, [&node] { return Vec4(node.IsActiveSelf() ? 1 : 0); },
                [&node](Vec4 to) { node.SetActive(to.x >= 0.5f); }};
    case Subject::Alpha:
        return AlphaOf(node);
    case Subject::Color:
        return FloatsAt(RendererOf(node), &RendererOf(node).Color, 4);
    // Only `Sprite` gets here, since `Resolve` sends `Offset` to `OffsetOf`.
    default:
        return SpriteOf(node, track);
    }
}

}

void BoundClip::Apply(float time, float weight) const {
    for (const auto& [track, property, initial] : _bindings) {
        // The owner may have been destroyed since binding, and the closures would then reach into
        // freed memory.
        if (!property.Owner) {
            continue;
        }
        // Pictures cannot be mixed, so the weight is ignored and they switch at once, even early
        // in a fade.
        if (!track->Texts.empty()) {
            property.Set(Vec4(static_cast<float>(track->TextIndexAt(time))));
            continue;
        }
        // Starting from the present value leaves the parts that have no channel as they are.
        Vec4 value = property.Get();
        const bool uniform = track->Channels.size() == 1;
        // One channel feeds all the parts within the property's width; otherwise each channel
        // feeds its own part. With a present value of 10, a curve at 20 and a weight of 0.25, the
        // part becomes 12.5.
        for (int i = 0; i < (uniform ? property.Width : static_cast<int>(track->Channels.size())); ++i) {
            value[i] =
                std::lerp(value[i], track->Channels[uniform ? 0 : static_cast<size_t>(i)].Evaluate(time), weight);
        }
        property.Set(value);
    }
}

// Pictures have no stored value to go back to. "active" is left alone because
// `ClipPlayer::Advance` restores in every frame of a fade, where putting it back could switch the
// node off and on within one frame.
void BoundClip::Restore() const {
    for (const auto& [track, property, initial] : _bindings) {
        if (property.Owner && track->Texts.empty() && track->Property != "active") {
            property.Set(initial);
        }
    }
}

BoundClip ClipBinder::Bind(const AnimationClip& clip, Node& root) {
    BoundClip bound;
    bound._clip = clip;
    for (const KeyTrack& track : clip.Data().Tracks) {
        const bool optional = track.Target.ends_with('?');
        // Caught track by track, so that one that cannot be bound does not keep the others from
        // playing. The "?" excuses only a missing node: a wrong property on a node that exists is
        // still logged.
        try {
            if (const Handle<Node> node = root.Find(track.Target.substr(0, track.Target.size() - (optional ? 1 : 0)))) {
                const AnimatedProperty property = Resolve(track, *node);
                // The binding points at the track instead of copying it, so the clip's data must
                // outlive the binding.
                bound._bindings.push_back({&track, property, property.Get()});
            } else if (!optional) {
                throw std::runtime_error("there is no such node");
            }
        } catch (const std::exception& error) {
            Diagnostics::Error(fmt::format("{}:{}: cannot play \"{}:{}\" on \"{}\": {}", clip.Data().Origin, track.Line,
                                           track.Target, track.Property, root.Path(), error.what()));
        }
    }
    return bound;
}

// Short names come before component paths. "offsetX" first resolves the whole offset and is then
// narrowed to axis 0.
AnimatedProperty ClipBinder::Resolve(const KeyTrack& track, Node& node) {
    const Shortcut* shortcut = FindShortcut(track.Property);
    if (!shortcut) {
        return FieldOf(node, track.Property);
    }
    AnimatedProperty whole = shortcut->Of == Subject::Offset ? OffsetOf(node) : PropertyOf(node, shortcut->Of, track);
    return shortcut->Axis ? AxisOf(std::move(whole), *shortcut->Axis) : whole;
}

// Clips bound through the same binder share one shift for each node, so a new clip replaces the
// shift of the last one instead of adding to it.
AnimatedProperty ClipBinder::OffsetOf(Node& node) {
    // Entries of destroyed nodes are dropped here, which keeps the list from growing with each
    // node ever bound.
    std::erase_if(_offsets, [](const auto& entry) { return !entry.first; });
    auto found = std::ranges::find_if(_offsets, [&](const auto& entry) { return entry.first.Get() == &node; });
    const std::shared_ptr<Vec2> offset =
        found != _offsets.end() ? found->second
                                : _offsets.emplace_back(Handle<Node>::Lasting(&node), std::make_shared<Vec2>()).second;
    return {Watch(node), 2, [offset] { return Vec4(*offset, 0, 0); },
            [&node, offset](Vec4 to) {
                // Takes off the old shift and adds the new one, leaving other movement of the node
                // intact: at x 100 with a shift of 5, a new shift of 8 gives 100 - 5 + 8 = 103.
                node.SetAnchoredPosition(node.AnchoredPosition() - std::exchange(*offset, Vec2(to)) + Vec2(to));
            }};
}

// Works without a scene, so for "Type.field" it can check only the type; a wrong field name shows
// up when the clip is bound.
void CheckSceneTrack(const KeyTrack& track) {
    const size_t dot = track.Property.find('.');
    if (dot == std::string::npos ? !FindShortcut(track.Property) : !TypeRegistry::Find(track.Property.substr(0, dot))) {
        throw JsonError(fmt::format("unknown property \"{}\"", track.Property), track.Line);
    }
    for (const TextKey& key : track.Texts) {
        if (!key.Text.empty() && !Sprite::Find(key.Text)) {
            throw JsonError(fmt::format("unknown picture \"{}\"", key.Text), track.Line);
        }
    }
}

// Names without a dot are passed over here. The operation is looked up inside the guard too, so a
// failed lookup is handled like a failed call.
void CallEventOperation(const AnimationEvent& event, Node& node) {
    if (event.Name.find('.') != std::string::npos && !node.IsDestroyed()) {
        RunGuarded([&] { BindOperations(Json::Object({{"call", event.Name}, {"with", event.Argument}}), node)(); });
    }
}

}
