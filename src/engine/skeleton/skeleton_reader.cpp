/*
 * Turns the JSON of a skeleton into SkeletonData, checking names and dependencies on the way. The
 * rest pose grows by appending, so the order is fixed: the channels of all bones first, then one
 * value for each path, then one for each pull. Skins come before animations, because a name in a
 * sprite track may be one that a skin supplies. Animations can still append pulls and slots; both
 * go at the end, so indices handed out earlier stay valid. Read moves the result out, so a reader
 * serves for one skeleton.
 */
#include "engine/skeleton/skeleton_reader.h"

#include "engine/clips/clip_reader.h"
#include "engine/tween/motion_json.h"

#include <fmt/format.h>

#include <algorithm>

namespace Pelagrin {
namespace {

using namespace MotionJson;

constexpr std::string_view PullPrefix = "toward.";

// A property is a run of Width neighbouring channels from First on, so this table leans on the
// order of BoneChannel: "color" covers Red, Green, Blue and Alpha.
struct Property {
    std::string_view Name;
    BoneChannel First;
    size_t Width;
};

constexpr Property Properties[] = {
    {"position", BoneChannel::X, 2},        {"x", BoneChannel::X, 1},          {"y", BoneChannel::Y, 1},
    {"rotation", BoneChannel::Rotation, 1}, {"scale", BoneChannel::ScaleX, 2}, {"scaleX", BoneChannel::ScaleX, 1},
    {"scaleY", BoneChannel::ScaleY, 1},     {"color", BoneChannel::Red, 4},    {"alpha", BoneChannel::Alpha, 1},
    {"active", BoneChannel::Active, 1},     {"order", BoneChannel::Order, 1},
};

float NumberOr(const Json& json, std::string_view field, float fallback) {
    return json.Find(field) ? json.At(field).AsFloat() : fallback;
}

bool SwitchOr(const Json& json, std::string_view field, bool fallback) {
    return json.Find(field) ? json.At(field).AsBool() : fallback;
}

std::optional<Vec2> FindVec2(const Json& json, std::string_view field) {
    return json.Find(field) ? std::optional(ReadVec2(json.At(field))) : std::nullopt;
}

class SkeletonReader {
public:
    SkeletonData Read(const Json& json) {
        RequireFields(json, "a skeleton", {"folder", "mix", "bones", "paths", "skins", "animations"});
        _folder = json.Find("folder") ? json.At("folder").AsString() + "/" : "";
        _data.DefaultMix = NumberOr(json, "mix", _data.DefaultMix);
        const std::vector<Json>& bones = json.At("bones").Items();
        for (const Json& bone : bones) {
            ReadBone(bone);
        }
        if (const Json* paths = json.Find("paths")) {
            for (const Json& path : paths->Items()) {
                ReadPath(path);
            }
        }
        // A second walk over the bones, since a target may stand later in the list than the bone
        // drawn to it. The place in the list is also the bone's index, as ReadBone appends one
        // bone for each entry. This has to follow the paths, because PullIndex counts from the end
        // of their values.
        for (size_t bone = 0; bone < bones.size(); ++bone) {
            if (const Json* target = bones[bone].Find("toward")) {
                const size_t strength =
                    PullChannel(bone, BoneNamed(target->AsString(), target->Line()), target->Line());
                _data.RestPose[strength] = 1;
            }
        }
        if (const Json* skins = json.Find("skins")) {
            for (const auto& [name, skin] : skins->Members()) {
                ReadSkin(name, skin);
            }
        }
        if (const Json* animations = json.Find("animations")) {
            for (const auto& [name, animation] : animations->Members()) {
                ReadAnimation(name, animation);
            }
        }
        // The slots are complete only now, as sprite tracks add theirs while animations are read.
        CheckSkinsAreUsed(json);
        return std::move(_data);
    }

private:
    // With folder "sea" and name "crab" this tries "sea/crab" and then "crab", so the folder's
    // picture wins where both exist. An empty name gives an empty Sprite, not an error.
    Sprite Picture(const std::string& name, int line) const {
        if (name.empty()) {
            return {};
        }
        for (const std::string& candidate : {_folder + name, name}) {
            if (Sprite picture = Sprite::Find(candidate)) {
                return picture;
            }
        }
        throw JsonError(fmt::format("unknown picture \"{}{}\"", _folder, name), line);
    }

    Sprite Picture(const Json& json) const { return Picture(json.AsString(), json.Line()); }

    // Searches the bones read so far. While bones are being read, that is what forces parents to
    // come first and stops a bone from being its own parent.
    size_t BoneNamed(std::string_view name, int line) const {
        if (const auto bone = _data.FindBone(name)) {
            return *bone;
        }
        throw JsonError(fmt::format("unknown bone \"{}\" (a parent must come before its children)", name), line);
    }

    void ReadPath(const Json& json) {
        RequireFields(json, "a path", {"name", "bone", "through", "turns", "position", "aiming"});
        BonePath path{.Name = json.At("bone").AsString(),
                      .Bone = BoneNamed(json.At("bone").AsString(), json.Line()),
                      .Through = {},
                      .Turns = SwitchOr(json, "turns", false),
                      .Aiming = {}};
        if (const Json* name = json.Find("name")) {
            path.Name = name->AsString();
        }
        if (_data.FindPath(path.Name)) {
            Fail(json, fmt::format("there are two paths named \"{}\"", path.Name));
        }
        for (const Json& point : json.At("through").Items()) {
            path.Through.push_back(BoneNamed(point.AsString(), point.Line()));
            // A point that hangs from the bone would move as the bone is placed, and the line with
            // it.
            if (DependsOn(path.Through.back(), path.Bone)) {
                throw JsonError("a bone cannot follow a path through one that it moves itself", point.Line());
            }
        }
        if (const Json* aiming = json.Find("aiming")) {
            for (const Json& aimer : aiming->Items()) {
                path.Aiming.push_back(BoneNamed(aimer.AsString(), aimer.Line()));
                // Turning the aimer moves what hangs from it, so neither the carried bone nor a
                // point of its line may do so.
                if (DependsOn(path.Bone, path.Aiming.back()) || std::ranges::any_of(path.Through, [&](size_t point) {
                        return DependsOn(point, path.Aiming.back());
                    })) {
                    throw JsonError("a bone cannot aim at one that it moves itself", aimer.Line());
                }
            }
        }
        if (path.Through.size() < 2) {
            Fail(json, "a path needs two bones or more to go through");
        }
        // "path" tracks name the bone and not the path, so ReadAnimation could not tell two paths
        // of one bone apart.
        if (std::ranges::any_of(_data.Paths, [&](const BonePath& other) { return other.Bone == path.Bone; })) {
            Fail(json, "a bone follows one path at most");
        }
        // The path and its resting position go in together, which keeps PathIndex in step with
        // RestPose.
        _data.Paths.push_back(std::move(path));
        _data.RestPose.push_back(NumberOr(json, "position", 0));
    }

    void ReadBone(const Json& json) {
        RequireFields(json, "a bone",
                      {"name", "parent", "position", "rotation", "scale", "sprite", "offset", "size", "pivot", "color",
                       "alpha", "active", "order", "additive", "toward"});
        BoneData bone;
        bone.Name = json.At("name").AsString();
        if (_data.FindBone(bone.Name)) {
            Fail(json, fmt::format("there are two bones named \"{}\"", bone.Name));
        }
        if (const Json* parent = json.Find("parent")) {
            bone.Parent = BoneNamed(parent->AsString(), parent->Line());
        }
        bone.Position = FindVec2(json, "position").value_or(Vec2(0));
        bone.Rotation = NumberOr(json, "rotation", 0);
        bone.Scale = FindVec2(json, "scale").value_or(Vec2(1));
        bone.Offset = FindVec2(json, "offset").value_or(Vec2(0));
        bone.Size = FindVec2(json, "size");
        bone.Pivot = FindVec2(json, "pivot");
        bone.Additive = SwitchOr(json, "additive", false);

        const size_t index = _data.Bones.size();
        // One slot goes in with each bone, so the first slots have the same numbers as the bones,
        // and AddRestPose relies on that. The name is copied here before the bone is moved away.
        _data.Slots.push_back({bone.Name, json.Find("sprite") ? Picture(json.At("sprite")) : Sprite()});
        _data.Bones.push_back(std::move(bone));
        AddRestPose(index, json);
    }

    // Resizing appends the bone's twelve channels as zeros: bone 2 takes the row from 24 to 36
    // values. Zero suits X, Y and Rotation, which add to the setup pose in BoneData, while the
    // scales multiply it and so rest at 1. An "alpha" field overrules the alpha of "color".
    void AddRestPose(size_t bone, const Json& json) {
        _data.RestPose.resize(PoseIndex(bone, BoneChannel::Count));
        auto set = [&](BoneChannel channel, float value) { _data.RestPose[PoseIndex(bone, channel)] = value; };
        const Color color = json.Find("color") ? ReadColor(json.At("color")) : Color::White;
        set(BoneChannel::ScaleX, 1);
        set(BoneChannel::ScaleY, 1);
        set(BoneChannel::Red, color.R);
        set(BoneChannel::Green, color.G);
        set(BoneChannel::Blue, color.B);
        set(BoneChannel::Alpha, NumberOr(json, "alpha", color.A));
        set(BoneChannel::Active, SwitchOr(json, "active", true) ? 1 : 0);
        set(BoneChannel::Order, NumberOr(json, "order", 0));
        set(BoneChannel::Attachment, static_cast<float>(bone));
    }

    void ReadSkin(const std::string& name, const Json& json) {
        Skin& skin = _data.Skins.emplace_back();
        skin.Name = name;
        for (const auto& [slot, value] : json.Members()) {
            Attachment& attachment = skin.Attachments[slot];
            // An entry is an object with an optional picture and tint, a string starting with #
            // for a tint alone, or another string for a picture alone. A tint alone leaves Picture
            // at none.
            if (!value.IsString()) {
                RequireFields(value, "a skin's entry", {"sprite", "color"});
                attachment.Picture = value.Find("sprite") ? std::optional(Picture(value.At("sprite"))) : std::nullopt;
                attachment.Tint = value.Find("color") ? ReadColor(value.At("color")) : Color::White;
            } else if (value.AsString().starts_with('#')) {
                attachment.Tint = ReadColor(value);
            } else {
                attachment.Picture = Picture(value);
            }
        }
    }

    void CheckSkinsAreUsed(const Json& json) const {
        for (const Skin& skin : _data.Skins) {
            for (const auto& [slot, attachment] : skin.Attachments) {
                if (std::ranges::find(_data.Slots, slot, &SkeletonData::Slot::Name) == _data.Slots.end()) {
                    Fail(json.At("skins").At(skin.Name).At(slot),
                         fmt::format("\"{}\" is neither a bone nor named by a \"sprite\" track", slot));
                }
            }
        }
    }

    void ReadAnimation(const std::string& name, const Json& json) {
        ClipData clip = ReadClip(json, name);
        SkeletalAnimation animation{name, clip.Length, {}, std::move(clip.Events)};
        for (const KeyTrack& track : clip.Tracks) {
            const size_t bone = BoneNamed(track.Target, track.Line);
            // Texts decide first: a track that has them switches pictures, whatever its property
            // is called.
            if (!track.Texts.empty()) {
                animation.Channels.push_back({PoseIndex(bone, BoneChannel::Attachment), SlotKeys(track)});
            } else if (track.Property == "path") {
                const auto path = std::ranges::find(_data.Paths, bone, &BonePath::Bone);
                if (path == _data.Paths.end()) {
                    throw JsonError("the bone follows no path", track.Line);
                }
                const size_t index = static_cast<size_t>(path - _data.Paths.begin());
                animation.Channels.push_back({_data.PathIndex(index), track.Channels.front()});
            } else if (track.Property.starts_with(PullPrefix)) {
                // "toward.hook" animates the pull to the bone "hook". A pull that no bone declared
                // is created here with rest strength 0, so the rest pose is not changed by it.
                const size_t target = BoneNamed(track.Property.substr(PullPrefix.size()), track.Line);
                animation.Channels.push_back({PullChannel(bone, target, track.Line), track.Channels.front()});
            } else {
                AddChannels(animation, bone, track);
            }
        }
        _data.Animations.push_back(std::move(animation));
    }

    static void AddChannels(SkeletalAnimation& animation, size_t bone, const KeyTrack& track) {
        const auto* property = std::ranges::find(Properties, track.Property, &Property::Name);
        if (property == std::end(Properties)) {
            throw JsonError(fmt::format("a bone has no property \"{}\"", track.Property), track.Line);
        }
        if (track.Channels.size() > property->Width) {
            throw JsonError(fmt::format("too many numbers for \"{}\"", track.Property), track.Line);
        }
        // A single number for a property of two channels drives both, so one curve on "scale" sets
        // ScaleX and ScaleY alike. Otherwise missing numbers leave their channels unkeyed: three
        // on "color" don't touch Alpha.
        const bool uniform = track.Channels.size() == 1 && property->Width == 2;
        for (size_t i = 0; i < (uniform ? property->Width : track.Channels.size()); ++i) {
            animation.Channels.push_back({PoseIndex(bone, property->First) + i, track.Channels[uniform ? 0 : i]});
        }
    }

    Curve SlotKeys(const KeyTrack& track) {
        std::vector<CurveKey> keys;
        for (const TextKey& key : track.Texts) {
            // Slot numbers stand for pictures and have no in-between: sliding from slot 2 to slot
            // 6 would pass through the unrelated slot 4, so the keys step.
            keys.push_back({.Time = key.Time,
                            .Value = static_cast<float>(SlotNamed(key.Text, track.Line)),
                            .Arrival = Ease::Step});
        }
        return Curve(std::move(keys));
    }

    // A bone's name gives that bone's slot, and a name added earlier is reused. A new name that
    // some skin has gets an empty Sprite, with no picture looked up; one that no skin has must
    // name a picture, or Picture throws. New slots go after the bones' own.
    size_t SlotNamed(const std::string& name, int line) {
        const auto found = std::ranges::find(_data.Slots, name, &SkeletonData::Slot::Name);
        if (found != _data.Slots.end()) {
            return static_cast<size_t>(found - _data.Slots.begin());
        }
        const bool skinned =
            std::ranges::any_of(_data.Skins, [&](const Skin& skin) { return skin.Attachments.contains(name); });
        _data.Slots.push_back({name, skinned ? Sprite() : Picture(name, line)});
        return _data.Slots.size() - 1;
    }

    // True when `other` can be reached from `bone`, itself included, by going to parents and pull
    // targets, whatever a pull's strength. The recursion ends because parents have lower indices
    // and PullChannel refuses a pull that would close a circle.
    bool DependsOn(size_t bone, size_t other) const {
        const auto parent = _data.Bones[bone].Parent;
        return bone == other || (parent && DependsOn(*parent, other)) ||
               std::ranges::any_of(_data.Pulls,
                                   [&](BonePull pull) { return pull.Bone == bone && DependsOn(pull.Target, other); });
    }

    size_t PullChannel(size_t bone, size_t target, int line) {
        if (DependsOn(target, bone)) {
            throw JsonError("a bone cannot go toward one that it moves itself", line);
        }
        // A pair not found gives Pulls.size(), the very index it gets once appended. Its strength
        // joins RestPose in the same step: with two bones, one path and no pulls yet, the new
        // value and PullIndex(0) are both at 24 + 1 = 25.
        const auto index =
            static_cast<size_t>(std::ranges::find(_data.Pulls, BonePull{bone, target}) - _data.Pulls.begin());
        if (index == _data.Pulls.size()) {
            _data.Pulls.push_back({bone, target});
            _data.RestPose.push_back(0);
        }
        return _data.PullIndex(index);
    }

    SkeletonData _data;
    std::string _folder;
};

}

std::shared_ptr<const SkeletonData> ReadSkeleton(const Json& json, std::string origin) {
    auto data = std::make_shared<SkeletonData>(SkeletonReader().Read(json));
    // Filled in after reading, so errors from the reader carry a line and not the origin; GetSkin
    // and GetAnimation put it in theirs.
    data->Origin = std::move(origin);
    return data;
}

}
