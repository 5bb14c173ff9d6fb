/*
 * Looks things up by name in loaded skeleton data, merges skins and does the arithmetic on poses.
 * Searches are linear; a bone or path comes back as its index, which PoseIndex and PathIndex turn
 * into a place in the pose, while skins and animations come back as pointers into the data's own
 * vectors. Apply writes one animation's values into a pose, and Blend mixes two poses of the same
 * layout.
 */
#include "engine/skeleton/skeleton_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Pelagrin {
namespace {

template <typename T>
const T* FindNamed(const std::vector<T>& items, std::string_view name) {
    const auto found = std::ranges::find(items, name, &T::Name);
    return found == items.end() ? nullptr : &*found;
}

}

void Skin::Add(const Skin& other) {
    for (const auto& [name, attachment] : other.Attachments) {
        Attachments.insert_or_assign(name, attachment);
    }
}

// Writes just the channels that the animation keys and leaves the others as they were, so `pose`
// must come in at full size and already filled.
void SkeletalAnimation::Apply(float time, SkeletonPose& pose) const {
    for (const Channel& channel : Channels) {
        pose[channel.PoseIndex] = channel.Keys.Evaluate(time);
    }
}

std::optional<size_t> SkeletonData::FindBone(std::string_view name) const {
    const BoneData* bone = FindNamed(Bones, name);
    return bone ? std::optional<size_t>(bone - Bones.data()) : std::nullopt;
}

std::optional<size_t> SkeletonData::FindPath(std::string_view name) const {
    const BonePath* path = FindNamed(Paths, name);
    return path ? std::optional<size_t>(path - Paths.data()) : std::nullopt;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    return FindNamed(Skins, name);
}

const SkeletalAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    return FindNamed(Animations, name);
}

const Skin& SkeletonData::GetSkin(std::string_view name) const {
    if (const Skin* skin = FindSkin(name)) {
        return *skin;
    }
    throw std::invalid_argument(fmt::format("{}: the skeleton has no skin \"{}\"", Origin, name));
}

const SkeletalAnimation& SkeletonData::GetAnimation(std::string_view name) const {
    if (const SkeletalAnimation* animation = FindAnimation(name)) {
        return *animation;
    }
    throw std::invalid_argument(fmt::format("{}: the skeleton has no animation \"{}\"", Origin, name));
}

void SkeletonData::Blend(SkeletonPose& pose, const SkeletonPose& other, float weight) const {
    for (size_t i = 0; i < pose.size(); ++i) {
        const auto channel = static_cast<BoneChannel>(i % static_cast<size_t>(BoneChannel::Count));
        // Path and pull strengths lie after the bones and have no channel, so they are tested
        // first: with two bones they start at 24, and entry 33 would otherwise pass for Active (33
        // % 12 = 9) and jump instead of sliding.
        if (i >= PathIndex(0) || channel < BoneChannel::Active) {
            pose[i] = std::lerp(pose[i], other[i], weight);
        } else if (weight >= 0.5f) {
            pose[i] = other[i];
        }
    }
}

}
