/*
 * Reacts to a character's animation events with footprints, step sounds and breath. The footprint
 * and sound controllers match event names against the step events of the character's feet, while
 * the breath component waits for the exhale event and counts down the time it carries. All three
 * subscribe to the skeleton's events when enabled and let go when disabled.
 */
#include "kits/storyteller/footsteps.h"

#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Pelagrin::Game::Components::Character {
namespace {

bool NearZero(float value) {
    // The tolerance is about 0.00000095, so values that are zero but for rounding count as zero.
    return std::abs(value) < 8 * std::numeric_limits<float>::epsilon();
}

}

bool FootstepController::SurfaceData::Invisible() const {
    // Either one is enough: a print with no alpha cannot be seen, and one with no lifespan would
    // vanish as it lands.
    return NearZero(m_color.A) || NearZero(m_lifespan);
}

void FootstepController::WhenCreated() {
    _character = GetComponent<CharacterComponent>();
    if (_character)
        _character->Animator().Initialize();
    // The prints stay where they fell, so they do not ride on the character.
    _footprints = Node::Create("Footprints", GetNode().Parent());
}

void FootstepController::WhenEnabled() {
    const Handle<SkeletonAnimation> skeleton = GetComponent<SkeletonAnimation>();
    if (skeleton)
        _events = skeleton->State().OnEvent.Subscribe(this, &FootstepController::OnEvent);
}

void FootstepController::WhenDisabled() {
    // Ends the listening only; prints that have already landed are not touched here.
    _events.Dispose();
}

int FootstepController::VisibleCount() const {
    // An active node marks a print in use. Pull relies on the same mark, so nothing else should
    // switch these nodes on or off.
    return static_cast<int>(std::ranges::count_if(
        _prints, [](const Handle<SpriteRenderer>& print) { return print && print->GetNode().IsActiveSelf(); }));
}

// Reuses the first inactive print and creates one only when there is none, so the pool grows to
// the largest number visible at once and does not shrink.
Handle<SpriteRenderer> FootstepController::Pull() {
    for (const Handle<SpriteRenderer>& print : _prints) {
        if (print && !print->GetNode().IsActiveSelf()) {
            print->GetNode().SetActive(true);
            return print;
        }
    }
    const Handle<Node> node = Node::Create("Footprint", _footprints);
    Handle<SpriteRenderer> print = node->AddComponent<SpriteRenderer>();
    // Set at creation only, so a later change of m_order reaches new prints but not pooled ones.
    print->SortingOrder = m_order;
    _prints.push_back(print);
    return print;
}

void FootstepController::OnEvent(TrackEntry&, const AnimationEvent& event) {
    if (!_character || !_character->Data() || !_footprints || m_surfaces.empty())
        return;
    const CharacterData& data = *_character->Data();
    const auto foot = std::ranges::find(data.m_feet, event.Name, &Foot::m_stepEvent);
    if (foot == data.m_feet.end())
        return;
    // The first surface is the fallback, used when the character has no edge type or when no entry
    // bears its name.
    const SurfaceData* surface = &m_surfaces.front();
    if (_character->CurrentEdgeType) {
        const auto named = std::ranges::find(m_surfaces, _character->CurrentEdgeType->Name, &SurfaceData::m_edgeType);
        if (named != m_surfaces.end())
            surface = &*named;
    }
    // Checked before Pull, so that a step which leaves no mark takes no print from the pool.
    if (surface->Invisible())
        return;
    SkeletonAnimation& skeleton = _character->Animator().Skeleton();
    const glm::mat4 matrix = foot->GetMatrix(&skeleton);
    // A proper transform has 1 here. A 0, as in an all-zero matrix, gives no usable place.
    if (matrix[3][3] == 0)
        return;
    const Handle<SpriteRenderer> print = Pull();
    Node& node = print->GetNode();
    node.SetPosition(Vec3(matrix[3]) + Vec3(0, 0, m_depth));
    // The column lengths give the foot's size without its rotation: a column of (0.006, 0.008) has
    // length 0.01 and gives a scale of 1.
    node.SetLocalScale(Vec3(glm::length(Vec2(matrix[0])) * 100, glm::length(Vec2(matrix[1])) * 100, 1));
    print->Sprite = foot->m_footprint;
    // Lengths are never negative, so mirroring is lost above and has to come from the sign of the
    // skeleton's scale.
    print->FlipX = skeleton.GetSkeleton().Scale.x < 0;
    // A reused print ended its last fade at alpha 0, so the full colour must be put back.
    print->Color = surface->m_color;
    const Color start = surface->m_color;
    // The quadratic ease fades slowly at first: from alpha 1 over 2 seconds, 0.75 is left after 1
    // second. Switching the node off at the end returns the print to the pool.
    Tweens::Value(print.Get(), start.A, 0.0f, surface->m_lifespan,
                  [renderer = print.Get()](float alpha) { renderer->SetAlpha(alpha); })
        .SetEase(Ease::InQuad)
        .OnComplete({print.Get(), [renderer = print.Get()] { renderer->GetNode().SetActive(false); }});
}

void FootstepAudioController::PlayFootSound() {
    if (m_audioSource)
        m_audioSource->Play();
}

void FootstepAudioController::WhenEnabled() {
    const Handle<CharacterComponent> character = GetComponent<CharacterComponent>();
    const Handle<SkeletonAnimation> skeleton = GetComponent<SkeletonAnimation>();
    if (!character || !skeleton)
        return;
    _events = skeleton->State().OnEvent.Subscribe(this, [this, character](TrackEntry&, const AnimationEvent& event) {
        // Looked up at each event, so the feet are those of the character's present definition.
        const CharacterData* data = character ? character->Data() : nullptr;
        if (data && std::ranges::find(data->m_feet, event.Name, &Foot::m_stepEvent) != data->m_feet.end())
            PlayFootSound();
    });
}

void ExhaleParticles::WhenStarted() {
    // Subscribing again here gives a second chance if the character had no data when this was
    // enabled.
    Subscribe();
}

void ExhaleParticles::WhenEnabled() {
    Subscribe();
}

void ExhaleParticles::WhenDisabled() {
    _events.Dispose();
}

void ExhaleParticles::Subscribe() {
    // Dropping the old subscription first keeps the two callers from hearing an event twice.
    _events.Dispose();
    if (!m_character || !m_character->Data())
        return;
    // The name is copied, so a different exhale event is heard only after the next Subscribe.
    const std::string exhale = m_character->Data()->m_exhaleEvent;
    _events = m_character->Animator().Skeleton().State().OnEvent.Subscribe(
        this, [this, exhale](TrackEntry& entry, const AnimationEvent& event) {
            // The longer time wins and times are not added: with 0.5 seconds left, an event worth
            // 0.8 gives 0.8, and one worth 0.3 changes nothing.
            if (event.Name == exhale && event.Argument.IsNumber())
                _remaining = std::max(_remaining, static_cast<float>(event.Argument.AsDouble()) * entry.TimeScale);
        });
}

void ExhaleParticles::Update() {
    if (!m_character || !m_particles || !m_character->Data())
        return;
    const glm::mat4 mouth = m_character->Data()->m_mouth.GetMatrix(&m_character->Animator().Skeleton());
    if (mouth[3][3] != 0)
        m_particles->GetNode().SetPosition(Vec3(mouth[3]));
    _remaining = std::max(_remaining - FrameTime::Delta(), 0.0f);
    // Play and Stop are called only when the emitting state has to change, not on every frame.
    if (_remaining > 0 && !m_particles->IsEmitting())
        m_particles->Play();
    else if (_remaining <= 0 && m_particles->IsEmitting())
        m_particles->Stop();
}

REGISTER_TYPE(FootstepController);
REGISTER_TYPE(ExhaleParticles);
REGISTER_TYPE(FootstepAudioController);

}
