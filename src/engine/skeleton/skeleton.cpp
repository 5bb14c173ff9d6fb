/*
 * Turns a pose into placed, tinted pictures. Callers write the pose through Pose() and adjust
 * bones, pins and path positions; UpdateWorldTransform then works out each bone's World and
 * WorldAlpha and the painting order. Draw and Bounds rely on those results but read pictures
 * straight from the pose, so a change of pose needs an UpdateWorldTransform before either. SetSkin
 * rebuilds the list of attachments that the pose points into.
 */
#include "engine/skeleton/skeleton.h"

#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Pelagrin {

float Bone::WorldRotation() const {
    // Measured from the x axis alone, so an unrotated bone that is flipped along x reads as half a
    // turn.
    return glm::degrees(std::atan2(World.XAxis.y, World.XAxis.x));
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : _data(std::move(data)), _pathPositions(_data->Paths.size()), _paintingOrder(_data->Bones.size()) {
    for (const BoneData& bone : _data->Bones) {
        _bones.push_back(
            {.Position = bone.Position, .Rotation = bone.Rotation, .Scale = bone.Scale, .Pin = {}, .World = {}});
    }
    std::iota(_paintingOrder.begin(), _paintingOrder.end(), 0);
    // The pose has to be filled before the update, which reads its channels; after that the
    // skeleton can be drawn at once.
    SetSkin({});
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const auto index = _data->FindBone(name);
    return index ? &_bones[*index] : nullptr;
}

Sprite Skeleton::PictureOf(std::string_view bone) const {
    const auto index = _data->FindBone(bone);
    return index ? AttachmentOf(*index).Picture.value_or(Sprite()) : Sprite();
}

std::optional<float> Skeleton::PathPosition(std::string_view path) const {
    const auto index = _data->FindPath(path);
    if (!index) {
        return std::nullopt;
    }
    return _pathPositions[*index].value_or(_pose[_data->PathIndex(*index)]);
}

bool Skeleton::SetPathPosition(std::string_view path, std::optional<float> position) {
    const auto index = _data->FindPath(path);
    if (index) {
        _pathPositions[*index] = position;
    }
    return index.has_value();
}

void Skeleton::SetSkin(const Skin& skin) {
    _skinName = skin.Name;
    // The skin goes on over the "default" one, so slots that it leaves out still get what that one
    // gives them.
    const Skin* fallback = _data->FindSkin("default");
    Skin worn = fallback ? *fallback : Skin{};
    worn.Add(skin);

    _attachments.clear();
    // Keeps the order of the data's slots, because the pose's Attachment channel is an index into
    // this list.
    for (const SkeletonData::Slot& slot : _data->Slots) {
        const auto found = worn.Attachments.find(slot.Name);
        const Attachment skinned = found == worn.Attachments.end() ? Attachment{} : found->second;
        _attachments.push_back({skinned.Picture.value_or(slot.Picture), skinned.Tint});
    }
}

void Skeleton::SetToSetupPose() {
    _pose = _data->RestPose;
}

void Skeleton::UpdateWorldTransform() {
    _placed.assign(_bones.size(), false);
    for (size_t bone = 0; bone < _bones.size(); ++bone) {
        Place(bone);
    }
    // The bone's index breaks ties, since the sort is not stable and starts from the last order:
    // orders 0, 2, 0 paint bones 0, 2, 1.
    std::ranges::sort(_paintingOrder, {},
                      [this](size_t bone) { return std::pair(Channel(bone, BoneChannel::Order), bone); });
}

/// Recursive because a bone may be pulled towards one that is listed after it.
void Skeleton::Place(size_t index) {
    if (_placed[index]) {
        return;
    }
    // Marked before the recursion, so that bones which pull each other in a ring do not recurse
    // forever; the one met again lends the World it has at that moment.
    _placed[index] = true;

    Affine parent = Affine::From({0, 0}, 0, Scale);
    float parentAlpha = 1;
    if (const auto parentIndex = _data->Bones[index].Parent) {
        Place(*parentIndex);
        parent = _bones[*parentIndex].World;
        parentAlpha = _bones[*parentIndex].WorldAlpha;
    }

    Bone& bone = _bones[index];
    // The pose works on top of the bone's own values: scales multiply and rotations add, so 30
    // degrees with 15 in the channel gives 45.
    const Vec2 scale = bone.Scale * Vec2(Channel(index, BoneChannel::ScaleX), Channel(index, BoneChannel::ScaleY));
    bone.World = parent * Affine::From(bone.Position, bone.Rotation + Channel(index, BoneChannel::Rotation), scale);
    bone.World.Origin = bone.Pin.value_or(bone.World.Origin);
    for (size_t pull = 0; pull < _data->Pulls.size(); ++pull) {
        if (const auto [pulled, target] = _data->Pulls[pull]; pulled == index) {
            Place(target);
            bone.World.Origin = glm::mix(bone.World.Origin, _bones[target].World.Origin, _pose[_data->PullIndex(pull)]);
        }
    }
    // Following a path sets the origin anew, so it overrides both a pin and the pulls above.
    for (size_t path = 0; path < _data->Paths.size(); ++path) {
        if (_data->Paths[path].Bone == index) {
            FollowPath(bone, _data->Paths[path], _pathPositions[path].value_or(_pose[_data->PathIndex(path)]));
        }
    }
    // Added after the pulls, so that an arc keeps its height all along a flight.
    bone.World.Origin += parent.Direction({Channel(index, BoneChannel::X), Channel(index, BoneChannel::Y)});
    // Aiming comes last because the direction depends on the bone's final origin.
    for (const BonePath& path : _data->Paths) {
        if (std::ranges::find(path.Aiming, index) != path.Aiming.end()) {
            AimAt(bone, path.Bone);
        }
    }

    // The channel is a float, so half counts as active. An inactive bone gets alpha 0, which its
    // children inherit; otherwise alphas multiply, and 0.5 under 0.5 gives 0.25.
    const bool active = Channel(index, BoneChannel::Active) >= 0.5f;
    bone.WorldAlpha = active ? parentAlpha * std::clamp(Channel(index, BoneChannel::Alpha), 0.0f, 1.0f) : 0;
}

// Measures the position along the whole line, so legs count by length. Through (0,0), (30,0) and
// (30,10), a position of 0.9 is 36 of 40: the first leg takes 30, and 6 on the second gives
// (30,6). With fewer than two points the bone stays where it was.
void Skeleton::FollowPath(Bone& bone, const BonePath& path, float position) {
    std::vector<Vec2> points;
    float length = 0;
    for (const size_t through : path.Through) {
        Place(through);
        points.push_back(_bones[through].World.Origin);
        length += points.size() > 1 ? glm::distance(points[points.size() - 2], points.back()) : 0;
    }
    float left = std::clamp(position, 0.0f, 1.0f) * length;
    for (size_t leg = 1; leg < points.size(); ++leg) {
        const Vec2 from = points[leg - 1];
        const Vec2 along = points[leg] - from;
        const float legLength = glm::length(along);
        if (left > legLength && leg + 1 < points.size()) {
            left -= legLength;
            continue;
        }
        bone.World.Origin = legLength > 0 ? from + along * std::min(left / legLength, 1.0f) : from;
        if (path.Turns && legLength > 0) {
            // Both axes turn by the same angle, which lines up the x axis with the leg and keeps
            // scale and flip.
            const float turn = std::atan2(along.y, along.x) - std::atan2(bone.World.XAxis.y, bone.World.XAxis.x);
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            auto rotate = [&](Vec2 axis) { return Vec2(axis.x * c - axis.y * s, axis.x * s + axis.y * c); };
            bone.World.XAxis = rotate(bone.World.XAxis);
            bone.World.YAxis = rotate(bone.World.YAxis);
        }
        return;
    }
}

/// Turns the bone about its origin so that its lower side, its -y axis, points at the target.
void Skeleton::AimAt(Bone& bone, size_t target) {
    Place(target);
    const Vec2 toward = _bones[target].World.Origin - bone.World.Origin;
    // Too close to give a direction, so the bone keeps its rotation.
    if (glm::length(toward) < 1e-4f) {
        return;
    }
    const Vec2 down = -bone.World.YAxis;
    const float turn = std::atan2(toward.y, toward.x) - std::atan2(down.y, down.x);
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    auto rotate = [&](Vec2 axis) { return Vec2(axis.x * c - axis.y * s, axis.x * s + axis.y * c); };
    bone.World.XAxis = rotate(bone.World.XAxis);
    bone.World.YAxis = rotate(bone.World.YAxis);
}

const Attachment& Skeleton::AttachmentOf(size_t bone) const {
    // The channel holds a slot's index as a float and the cast drops any fraction, so it must stay
    // within the number of slots.
    return _attachments[static_cast<size_t>(Channel(bone, BoneChannel::Attachment))];
}

Rect Skeleton::PictureRect(size_t bone, const Sprite& picture) const {
    const BoneData& data = _data->Bones[bone];
    const Vec2 size = data.Size.value_or(picture.Size());
    // Puts the pivot at Offset: a 40 by 20 picture with its pivot at 0.5, 0.5 and no offset starts
    // at (-20,-10).
    const Vec2 corner = data.Offset - size * data.Pivot.value_or(picture.Pivot());
    return {corner.x, corner.y, size.x, size.y};
}

void Skeleton::Draw(DrawList& list, const Affine& placement, const Color& tint, const Material& material) const {
    for (const size_t index : _paintingOrder) {
        const Bone& bone = _bones[index];
        const Attachment& attachment = AttachmentOf(index);
        const Sprite picture = attachment.Picture.value_or(Sprite());
        if (!picture || bone.WorldAlpha <= 0) {
            continue;
        }
        const Color color{Channel(index, BoneChannel::Red), Channel(index, BoneChannel::Green),
                          Channel(index, BoneChannel::Blue), bone.WorldAlpha};
        Material shading = material;
        shading.Additive |= _data->Bones[index].Additive;
        list.AddSprite(picture, PictureRect(index, picture), placement * bone.World, color * attachment.Tint * tint,
                       shading);
    }
}

Rect Skeleton::Bounds() const {
    return BoundsOf(std::vector<bool>(_bones.size(), true));
}

Rect Skeleton::Bounds(std::string_view branch, std::initializer_list<std::string_view> leaving) const {
    // Parents come before their children, so one pass settles each bone from its parent.
    std::vector<bool> chosen(_bones.size(), false);
    for (size_t index = 0; index < _bones.size(); ++index) {
        const BoneData& bone = _data->Bones[index];
        // Left unchosen, the bone also passes nothing on to its children, so the whole branch
        // drops out.
        if (std::ranges::find(leaving, std::string_view(bone.Name)) != leaving.end())
            continue;
        chosen[index] = bone.Name == branch || (bone.Parent && chosen[*bone.Parent]);
    }
    return BoundsOf(chosen);
}

Rect Skeleton::BoundsOf(const std::vector<bool>& bones) const {
    // Starts as none rather than as an empty Rect, which would pull the origin into the union.
    std::optional<Rect> bounds;
    for (size_t index = 0; index < _bones.size(); ++index) {
        const Sprite picture = AttachmentOf(index).Picture.value_or(Sprite());
        if (bones[index] && picture && _bones[index].WorldAlpha > 0) {
            const Rect rect = _bones[index].World.Bounds(PictureRect(index, picture));
            bounds = bounds ? bounds->Union(rect) : rect;
        }
    }
    return bounds.value_or(Rect{});
}

}
