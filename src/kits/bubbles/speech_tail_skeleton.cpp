#include "kits/bubbles/speech_tail_skeleton.h"

#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin::Game::Components::Bubbles {

REGISTER_TYPE(SpeechTailSkeleton);

void SpeechTailSkeleton::WhenCreated() {
    _parent = GetNode().GetComponentInParent<ISpeechView>();
    _tailTransform = Node::Create("Tail End", &GetNode());
    if (m_renderer)
        m_renderer->GetSkeleton().SetPathPosition(m_pathConstraint, 0.5f);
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
    const float drop = -TipInTail().y;
    const float height = drop >= 1 ? 1 + _stretch / drop : 1;
    const Vec3 scale = GetNode().LocalScale();
    if (std::abs(scale.y - height) > 1e-5f)
        GetNode().SetLocalScale(Vec3(scale.x, height, scale.z));
}

}
