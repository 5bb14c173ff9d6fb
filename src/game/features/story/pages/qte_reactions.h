#pragma once

#include "core/vibration/vibrate.h"
#include "engine/timeline/playable_graph.h"
#include "engine/ui/graphic.h"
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

/// Once the signal fires (a timeout's, for one), someone lends a hand: the event plays on to its end by itself, at so
/// much progress a second, through its intervals and their signals, so that a player who does not tap is not held.
class FinishReaction final : public Vantrel::Qte::ReactionComponent {
private:
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;

    std::string m_signal;
    float m_progressPerSecond = 0.8f;

    FIELDS(m_signal, m_progressPerSecond);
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

/// Shows what the event works while it plays: a picture that turns and travels with the progress and jolts at each
/// push, a bar of the progress, and a payoff once it is done, which stays a while after the event.
class QteShowReaction final : public Vantrel::Qte::ReactionComponent {
public:
    static constexpr float JoltSeconds = 0.2f;

private:
    void WhenCreated() override;
    void Update() override;
    void SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) override;
    void Apply();
    void OnUpdated();
    Task<> PayOff();

    Handle<Node> m_root;
    Handle<Node> m_worked;
    /// Degrees the worked picture turns over the whole event, and how far it travels.
    float m_turn = 0;
    Vec2 m_travel{};
    Handle<Image> m_bar;
    std::string m_tapSignal;
    Handle<Node> m_payoff;
    float m_payoffSeconds = 1.6f;
    Ref<Vantrel::Qte::IQtePlayer> _player;
    Vec3 _restPosition{};
    float _restRotation = 0;
    float _shown = 0;
    float _joltTime = JoltSeconds;
    int64_t _lastUpdatedFrame = 0;
    bool _playing = false;

    FIELDS(m_root, m_worked, m_turn, m_travel, m_bar, m_tapSignal, m_payoff, m_payoffSeconds);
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
