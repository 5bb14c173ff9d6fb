/*
 * Runs a state machine whose states each play a clip. The setters only record flags and triggers;
 * `Update` acts on them, taking transitions first, then advancing the clip of the state it arrived
 * in and following `Next` when that ends. States are entered through `Play` and left through
 * `Leave`, which run the behaviours; an empty `_current` means that no state is active.
 */
#include "engine/clips/animator.h"

#include "runtime/diagnostics.h"
#include "runtime/scope.h"

#include <fmt/format.h>

namespace Pelagrin {

namespace {

/// Flags can form a ring of transitions that would otherwise never end the frame.
constexpr int MostTransitionsInAFrame = 8;

const std::string* TargetOf(const AnimatorTransitions& transitions, const std::string& condition) {
    for (const auto& [name, target] : transitions) {
        if (name == condition) {
            return &target;
        }
    }
    return nullptr;
}

}

REGISTER_TYPE(Animator, OPERATION(SetTrigger), OPERATION(Play));

void Animator::SetTrigger(const std::string& name) {
    if (!HasParameter(name)) {
        Diagnostics::Error(fmt::format("The animator of \"{}\" has no trigger \"{}\".", GetNode().Path(), name));
        return;
    }
    // Keeps each name in the list once, at its latest place: setting "a" again turns a, b into b,
    // a.
    ResetTrigger(name);
    _triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(_triggers, name);
}

void Animator::SetBool(const std::string& name, bool value) {
    _flags[name] = value;
}

// A flag that was never set is false, so a "!flag" condition holds from the start.
bool Animator::GetBool(const std::string& name) const {
    return _flags.contains(name) && _flags.at(name);
}

bool Animator::HasParameter(const std::string& name) const {
    return _flags.contains(name) || FindState(name) || AnyTransitionUses(name);
}

void Animator::Play(const std::string& state) {
    // Looked up before `Leave`, so an unknown state throws and the current one goes on.
    const AnimatorState& next = StateNamed(state);
    // Must be asked before `Leave` empties `_current`. The first state has nothing to fade from
    // and starts at once.
    const bool fades = !_current.empty();
    Leave();
    _current = state;
    _player.Start(next.Clip, GetNode(), fades ? next.Fade : 0);
    for (const Ref<StateBehaviour>& behaviour : next.Behaviours) {
        GetScope().Adopt(*behaviour);
        behaviour->OnStateEnter(*this);
    }
}

void Animator::Leave() {
    // `_current` is emptied before the behaviours run, so during `OnStateExit` there is no current
    // state.
    if (const AnimatorState* state = FindState(std::exchange(_current, {}))) {
        for (const Ref<StateBehaviour>& behaviour : state->Behaviours) {
            behaviour->OnStateExit(*this);
        }
    }
}

/// Finds a mistyped state now, and not when the game first takes that way.
void Animator::WhenCreated() {
    for (const auto& [condition, target] : _on) {
        StateNamed(target);
    }
    for (const auto& [name, state] : _states) {
        // An empty `Next` is allowed: the state's own name stands in for it and is found.
        StateNamed(state.Next.empty() ? name : state.Next);
        for (const auto& [condition, target] : state.On) {
            StateNamed(target);
        }
    }
}

void Animator::WhenEnabled() {
    if (_current.empty() && _states.begin() != _states.end()) {
        Play(_states.begin()->first);
    }
}

void Animator::WhenDisabled() {
    // Still enabled here means that the node went inactive: the state is left, and the next
    // activation starts in the first one. When the component itself is disabled, `_current` stays
    // and `WhenEnabled` does not restart it.
    if (IsEnabled()) {
        _triggers.clear();
        Leave();
    }
}

void Animator::Update() {
    for (int taken = 0; taken < MostTransitionsInAFrame && !_current.empty(); ++taken) {
        const std::optional<std::string> target = TakeTransition();
        if (!target) {
            break;
        }
        Play(*target);
    }
    // Looked up afresh, as the transitions above may have changed the state.
    const AnimatorState* state = FindState(_current);
    if (!state) {
        return;
    }
    const bool ended = _player.Advance(FrameTime::Delta() * Speed * state->Speed, [this](const AnimationEvent& event) {
        OnEvent.Invoke(event);
        CallEventOperation(event, GetNode());
    });
    // An event handler may have stopped the animator during the advance, and then no state should
    // follow.
    if (ended && !state->Next.empty() && IsRunning()) {
        Play(state->Next);
    }
}

// Triggers go before flags, the earliest set first. One that leads nowhere from this state stays
// set for a later one.
std::optional<std::string> Animator::TakeTransition() {
    for (auto trigger = _triggers.begin(); trigger != _triggers.end(); ++trigger) {
        if (std::optional<std::string> target = TargetOfTrigger(*trigger)) {
            _triggers.erase(trigger);
            return target;
        }
    }
    // The state's own transitions win over the general ones. `as_const` gives both pointers the
    // same type, which the list needs.
    for (const AnimatorTransitions* transitions : {&StateNamed(_current).On, &std::as_const(_on)}) {
        for (const auto& [condition, target] : *transitions) {
            const bool holds = condition.starts_with('!') ? !GetBool(condition.substr(1)) : GetBool(condition);
            // A flag that stays set would otherwise enter its target anew at each turn. Triggers
            // lack this test, so one can restart the current state.
            if (holds && target != _current) {
                return target;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> Animator::TargetOfTrigger(const std::string& trigger) const {
    for (const AnimatorTransitions* transitions : {&StateNamed(_current).On, &_on}) {
        if (const std::string* target = TargetOf(*transitions, trigger)) {
            return *target;
        }
    }
    // A trigger may name a state directly, but only if no transition mentions it; otherwise it
    // waits for a state where that transition applies.
    return FindState(trigger) && !AnyTransitionUses(trigger) ? std::optional(trigger) : std::nullopt;
}

bool Animator::AnyTransitionUses(const std::string& parameter) const {
    auto uses = [&](const AnimatorTransitions& on) { return TargetOf(on, parameter) || TargetOf(on, "!" + parameter); };
    return uses(_on) ||
           std::any_of(_states.begin(), _states.end(), [&](const auto& entry) { return uses(entry.second.On); });
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const auto& [stateName, state] : _states) {
        if (stateName == name) {
            return &state;
        }
    }
    return nullptr;
}

const AnimatorState& Animator::StateNamed(const std::string& name) const {
    if (const AnimatorState* state = FindState(name)) {
        return *state;
    }
    throw std::invalid_argument(fmt::format("The animator of \"{}\" has no state \"{}\".", GetNode().Path(), name));
}

}
