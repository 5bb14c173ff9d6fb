#include "kits/bubbles/speech_tail_skeleton.h"

#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin::Game::Components::Bubbles {

REGISTER_TYPE(SpeechTailSkeleton);

void SpeechTailSkeleton::WhenCreated() {
    _parent = GetNode().GetComponentInParent<ISpeechView>();
    _tailTransform = Node::Create("Tail End", &GetNode());
    if (!m_renderer)
        return;
    // As set up, the bones that aim at the tip are drawn to reach it.
    Skeleton& skeleton = m_renderer->GetSkeleton();
    const SkeletonData& data = skeleton.Data();
    if (const std::optional<size_t> path = data.FindPath(m_pathConstraint)) {
        skeleton.UpdateWorldTransform();
        const Vec2 tip = skeleton.FindBone(data.Bones[data.Paths[*path].Bone].Name)->World.Origin;
        for (const size_t aiming : data.Paths[*path].Aiming)
            _drawnReach.push_back(glm::distance(tip, skeleton.FindBone(data.Bones[aiming].Name)->World.Origin));
    }
    skeleton.SetPathPosition(m_pathConstraint, 0.5f);
}

void SpeechTailSkeleton::Update() {
    Follow();
}

void SpeechTailSkeleton::Follow() {
    const Handle<Camera> camera = Camera::Main();
    const Ref<ISpeaker> speaker = _parent ? _parent->Speaker() : nullptr;
    if (!speaker || !camera || !m_renderer)
        return;
    const float across = std::clamp(camera->WorldToViewport(speaker->Head()).x, 0.f, 1.f);
    m_renderer->GetSkeleton().SetPathPosition(m_pathConstraint, across);
    Fit();
}

void SpeechTailSkeleton::LateUpdate() {
    if (_tailTransform)
        _tailTransform->SetLocalPosition(Vec3(TipInTail(), 0));
}

float SpeechTailSkeleton::PathPosition() const {
    return m_renderer ? m_renderer->GetSkeleton().PathPosition(m_pathConstraint).value_or(0.5f) : 0.5f;
}

Vec2 SpeechTailSkeleton::TipInTail() const {
    if (!m_renderer || !m_renderer->GetSkeleton().FindBone(m_endBone))
        return Vec2(0);
    // Read in the skeleton's own space where it can be: the bubble grows in from nothing, and a tail scaled to
    // nothing has no place in the world to read it back from.
    if (&m_renderer->GetNode() == &GetNode())
        return m_renderer->BoneInNode(m_endBone);
    return Vec2(GetNode().WorldToLocal(m_renderer->BonePosition(m_endBone)));
}

Vec2 SpeechTailSkeleton::Offset() const {
    const Vec3 position = GetNode().LocalPosition();
    const Vec3 scale = GetNode().LocalScale();
    return Vec2(position.x - Shifted(), position.y) + TipInTail() * Vec2(scale);
}

Vec3 SpeechTailSkeleton::TailDirection() const {
    const float turn = glm::radians(m_headAngleAmplitude * (2 * PathPosition() - 1));
    return {-std::sin(turn), std::cos(turn), 0};
}

bool SpeechTailSkeleton::Visible() const {
    return m_renderer && m_renderer->IsEnabled();
}

void SpeechTailSkeleton::SetVisible(bool visible) {
    if (m_renderer && m_renderer->IsEnabled() != visible)
        m_renderer->SetEnabled(visible);
}

void SpeechTailSkeleton::Stretch(float length) {
    _stretch = std::max(0.f, length);
    Fit();
}

void SpeechTailSkeleton::Fit() {
    if (!m_renderer)
        return;
    Skeleton& skeleton = m_renderer->GetSkeleton();
    const SkeletonData& data = skeleton.Data();
    const std::optional<size_t> path = data.FindPath(m_pathConstraint);
    if (!path)
        return;
    const BonePath& reach = data.Paths[*path];
    const auto bone = [&](size_t index) -> Bone& { return *skeleton.FindBone(data.Bones[index].Name); };
    // Lowering every bone that the path runs through lowers the tip by as much wherever along it the tip stands; each
    // bone that aims at the tip then grows down its own length to meet it. Scaling the drawing itself down the screen
    // would shear a tail that leans.
    const float drop = _stretch / PixelSize(m_renderer->GetNode());
    for (const size_t through : reach.Through)
        bone(through).Position = data.Bones[through].Position - Vec2(0, drop);
    skeleton.UpdateWorldTransform();
    const Vec2 tip = bone(reach.Bone).World.Origin;
    for (size_t i = 0; i < reach.Aiming.size(); ++i) {
        const size_t aiming = reach.Aiming[i];
        const float length = glm::distance(tip, bone(aiming).World.Origin);
        const float drawn = i < _drawnReach.size() ? _drawnReach[i] : 0;
        bone(aiming).Scale = data.Bones[aiming].Scale * Vec2(1, drawn > 0.001f ? length / drawn : 1);
    }
    skeleton.UpdateWorldTransform();
}

}
