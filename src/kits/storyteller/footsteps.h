#pragma once

#include "kits/storyteller/character_component.h"

namespace Pelagrin {
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
}

namespace Pelagrin::Game::Components::Character {

/// Leaves a fading footprint where a foot's step event lands, in the look of the surface walked on.
class FootstepController : public Component {
public:
    struct SurfaceData {
        std::string m_edgeType;
        Color m_color = Color::White;
        float m_lifespan = 1;
        FIELDS(m_edgeType, m_color, m_lifespan);

        bool Invisible() const;
    };

    /// Along +z, behind the character.
    float m_depth = 0.05f;
    std::vector<SurfaceData> m_surfaces{SurfaceData{}};
    /// The order the prints draw in.
    int m_order = -1;

    FIELDS(m_depth, m_surfaces, m_order);

    /// Prints that are fading now.
    int VisibleCount() const;

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;
    void OnEvent(TrackEntry& entry, const AnimationEvent& event);
    Handle<SpriteRenderer> Pull();

    Handle<CharacterComponent> _character;
    Subscription _events;
    /// The pool: prints are taken when a step lands and return when their fade ends.
    std::vector<Handle<SpriteRenderer>> _prints;
    Handle<Node> _footprints;
};

/// Plays a sound whenever a foot of the character touches the ground.
class FootstepAudioController : public Component {
public:
    Handle<AudioSource> m_audioSource;
    FIELDS(m_audioSource);

    /// For animations and tools to bind.
    void PlayFootSound();

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _events.Dispose(); }

    Subscription _events;
};

/// Keeps the particle system at the mouth and lets it emit for as long as the exhale events ask.
class ExhaleParticles : public Component {
public:
    Handle<CharacterComponent> m_character;
    Handle<ParticleSystem> m_particles;
    FIELDS(m_character, m_particles);

private:
    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    void Subscribe();

    Subscription _events;
    float _remaining = 0;
};

}
