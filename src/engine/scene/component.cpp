/*
 * Takes a component through creation, enabling, disabling and destruction. CatchUp compares the
 * state it should have with the calls it has already had and makes the missing ones, so other code
 * changes a flag and then calls it. Destruction sets the dying flag first, and the same CatchUp
 * then disables the component.
 */
#include "engine/scene/component.h"

#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"

namespace Pelagrin {

void Component::SetEnabled(bool enabled) {
    _enabled = enabled;
    CatchUp();
}

CancellationToken Component::DestroyToken() {
    if (!_destruction)
        _destruction.emplace();
    // A token asked for during or after destruction is thus already cancelled.
    if (_dying)
        _destruction->Cancel();
    return _destruction->Token();
}

void Component::RemoveFromNode() {
    Scenes::DestroyAtFrameEnd(*this);
}

void Component::Call(void (Component::*step)()) {
    try {
        (this->*step)();
    } catch (const OperationCancelled&) {
        // A cancellation is an ordinary way to end.
    } catch (const std::exception& error) {
        Diagnostics::Error(TypeNameOf(*this) + " on \"" + _node->Path() + "\" failed: " + error.what());
    }
}

void Component::CatchUp() {
    if (!_node)
        return;
    // Keeps the component alive if a callback drops the last other reference.
    Ref<Component> self = this;
    if (_node->IsActive() && !_dying && !std::exchange(_created, true))
        Call(&Component::WhenCreated);
    // Worked out after WhenCreated, which may itself have changed the flags.
    bool running = _node->IsActive() && _enabled && !_dying;
    // The flag changes before the callback, so a nested CatchUp does not repeat it.
    if (running == std::exchange(_running, running))
        return;
    if (running)
        Scenes::Enlist(*this);
    Call(running ? &Component::WhenEnabled : &Component::WhenDisabled);
}

void Component::BeginDestruction() {
    if (std::exchange(_dying, true))
        return;
    Ref<Component> self = this;
    // Order of the end: disabled, token cancelled, WhenDestroyed.
    CatchUp();
    if (_destruction)
        RunGuarded([this] { _destruction->Cancel(); });
    if (_created)
        Call(&Component::WhenDestroyed);
}

void Component::FinishDestruction() {
    BeginDestruction();
    MarkDestroyed();
    Scenes::KeepUntilFrameEnd(*this);
}

}
