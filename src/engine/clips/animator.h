#pragma once

#include "engine/clips/clip_player.h"
#include "engine/scene/component.h"

namespace Pelagrin {

class Animator;

/// Code that an animator's state runs. A template chooses it by "$type".
class StateBehaviour : public virtual Object {
public:
    virtual void OnStateEnter(Animator&) {}
    virtual void OnStateExit(Animator&) {}
};

/// From a trigger, a flag or a "!flag" to the state that it leads to.
using AnimatorTransitions = OrderedMap<std::string, std::string>;

struct AnimatorState {
    AnimationClip Clip;
    float Speed = 1;
    /// The cross-fade into this state.
    float Fade = 0;
    /// The state that follows when the clip has ended.
    std::string Next;
    AnimatorTransitions On;
    std::vector<Ref<StateBehaviour>> Behaviours;

    FIELDS(Clip, Speed, Fade, Next, On, Behaviours);
};

/// A state machine over clips; see docs/animation.md. It starts in its first state each time its node becomes active,
/// and holds still while it is disabled. Parameters take effect at its next update.
class Animator : public Component {
public:
    float Speed = 1;

    Event<const AnimationEvent&> OnEvent;

    /// It stays set until a transition has used it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    /// Enters the state at once.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return _current; }
    /// The length of a state's clip.
    float Length(const std::string& state) const { return StateNamed(state).Clip.Length(); }

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorState& StateNamed(const std::string& name) const;
    bool AnyTransitionUses(const std::string& parameter) const;
    std::optional<std::string> TargetOfTrigger(const std::string& trigger) const;
    std::optional<std::string> TakeTransition();
    void Leave();

    OrderedMap<std::string, AnimatorState> _states;
    AnimatorTransitions _on;
    std::map<std::string, bool> _flags;
    /// In the order they were set.
    std::vector<std::string> _triggers;
    std::string _current;
    ClipPlayer _player;

    FIELDS(_states, _on, _flags, Speed);
};

}
