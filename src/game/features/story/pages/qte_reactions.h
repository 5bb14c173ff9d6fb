#pragma once

#include "core/vibration/vibrate.h"
#include "engine/timeline/playable_graph.h"
#include "kits/camera_guy/effect_clips.h"
#include "kits/qte/reactions.h"
#include "kits/storyteller/character_component.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Story {

/// Vibrates the phone when the signal fires.
class VibroReaction final : public Vantrel::Qte::ReactionComponent {
public:
    NESTED_ENUM(VibrationType, Light = 0, Medium = 1);

private:
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;

    std::string m_signal;
    VibrationType m_type = VibrationType::Light;
    Inject<Core::Vibration::IVibrate> _vibrator;

    FIELDS(m_signal, m_type);
};

/// Bumps the story camera when the signal fires; a second signal within the bump starts it over.
class BumpReaction final : public Vantrel::Qte::ReactionComponent {
public:
    static constexpr float BumpSeconds = 0.2f;

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;
    void OnSignal();

    std::string m_signal;
    Handle<Vantrel::CameraGuy::Framer> m_framer;
    Ref<Vantrel::CameraGuy::BumpBehaviour> m_template = Make<Vantrel::CameraGuy::BumpBehaviour>();
    Ref<PlayableGraph> _graph;
    Ref<Vantrel::CameraGuy::BumpBehaviour> _bumpPlayable;

    FIELDS(m_signal, m_framer, m_template);
};

/// Puts a character on a vertex of its rails when the event completes.
class WarpCharacterReaction final : public Vantrel::Qte::ReactionComponent {
private:
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;
    void OnComplete();
    void LogSetupError(std::string_view reason) const;

    Handle<Components::Character::CharacterComponent> m_character;
    std::string m_destination;

    FIELDS(m_character, m_destination);
};

}
