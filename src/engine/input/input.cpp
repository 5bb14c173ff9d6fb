/*
 * Queues window events and hands them out once a frame, as calls on fingers and drag handlers, as
 * raw events, and as state that can be asked for at any time. `Push` only appends; `RunFrame`
 * first clears what holds for a single frame, then delivers the queue in order, then moves the
 * first finger. That finger has its own fields, while further fingers are kept in maps by
 * identity. It all sits in one `InputState`, which the static methods of `Input` read and change
 * through `State`.
 */
#include "engine/input/input.h"

#include "engine/input/finger.h"
#include "engine/input/hit_test.h"
#include "engine/render/screen.h"

namespace Pelagrin {

namespace {

using Kind = WindowEvent::Kind;

struct InputState {
    std::vector<WindowEvent> Queue;
    Pelagrin::Finger Finger;
    std::map<std::int64_t, Pelagrin::Finger> ExtraFingers;
    std::map<std::int64_t, Vec2> ExtraPositions;
    Vec2 WheelScroll;
    bool HandlersEnabled = true;
    bool MultiTouch = false;

    Vec2 Position;
    Vec2 PressPosition;
    bool Down = false;
    bool Pressed = false;
    bool Released = false;
    std::vector<std::string> KeysDown;
    std::vector<std::string> KeysPressed;

    Event<PointerEvent> OnPointerDown;
    Event<PointerEvent> OnPointerUp;
    Event<std::string> OnKeyDown;
    Event<std::string> OnText;
};

// Created at first use and never deleted, so objects destroyed at exit can still reach it.
InputState& State() {
    static auto* state = new InputState;
    return *state;
}

// Turns the event's y over, so that it counts from the bottom: on a screen 1080 high, 100 becomes
// 980.
Vec2 ScreenPoint(const WindowEvent& event) {
    return {event.Position.x, Screen::Height() - event.Position.y};
}

// `Hit` is null while handlers are off, because the finger isn't told of presses then and its
// latest hit would be an old one. `Delta` isn't filled in.
PointerEvent RawEvent() {
    const InputState& state = State();
    return {.Position = state.Position,
            .PressPosition = state.PressPosition,
            .Hit = state.HandlersEnabled ? state.Finger.Latest().Hit : nullptr};
}

void Press(Vec2 position) {
    InputState& state = State();
    state.Position = state.PressPosition = position;
    state.Down = state.Pressed = true;
    if (state.HandlersEnabled)
        state.Finger.Press(position);
    // Must follow the finger's press, since `RawEvent` takes `Hit` from the finger's latest event.
    state.OnPointerDown.Invoke(RawEvent());
}

void Release(Vec2 position) {
    InputState& state = State();
    // A release without a press is dropped, such as one that comes after the window lost focus.
    if (!std::exchange(state.Down, false))
        return;
    state.Position = position;
    state.Released = true;
    if (state.HandlersEnabled) {
        // Move events only record `Position`, so the finger may lag behind; it is brought to the
        // place of the release first.
        state.Finger.MoveTo(position);
        state.Finger.Release();
    }
    state.OnPointerUp.Invoke(RawEvent());
}

void Wheel(const WindowEvent& event) {
    State().WheelScroll += event.Scroll;
    Handle<Node> receiver = DragReceiverOf(HitTest().TopmostAt(ScreenPoint(event)));
    // `front()` has an element to return, because `DragReceiverOf` only gives nodes with a running
    // drag handler. If there are several, the first alone hears the wheel.
    if (receiver && State().HandlersEnabled)
        RunningOn<IDragHandler>(*receiver).front()->Wheel(event.Scroll);
}

// A key-down for a key already held isn't listed again, so `WasKeyPressed` tells of the first
// only, but `OnKeyDown` is invoked for each one.
void PressKey(const std::string& key) {
    if (!Contains(State().KeysDown, key)) {
        State().KeysDown.push_back(key);
        State().KeysPressed.push_back(key);
    }
    State().OnKeyDown.Invoke(key);
}

void DeliverExtraFinger(const WindowEvent& event) {
    if (State().MultiTouch) {
        if (event.Type == Kind::PointerUp)
            State().ExtraPositions.erase(*event.ExtraFinger);
        else
            State().ExtraPositions[*event.ExtraFinger] = ScreenPoint(event);
    }
    auto& fingers = State().ExtraFingers;
    const auto finger = fingers.find(*event.ExtraFinger);
    if (finger == fingers.end()) {
        // A further finger is followed only if its press came while both switches were on. Moves
        // and releases of unknown fingers end here.
        if (event.Type == Kind::PointerDown && State().MultiTouch && State().HandlersEnabled)
            fingers[*event.ExtraFinger].Press(ScreenPoint(event));
        return;
    }
    finger->second.MoveTo(ScreenPoint(event));
    // Taken out of the map before the release runs, while the extracted entry keeps the finger
    // alive until the call returns.
    if (event.Type == Kind::PointerUp)
        fingers.extract(finger).mapped().Release();
}

void CancelExtraFingers() {
    // The map is emptied before the first `Cancel`, so whatever that sets off can't disturb the
    // loop.
    for (auto& [identity, finger] : std::exchange(State().ExtraFingers, {}))
        finger.Cancel();
}

/// The releases will go to another window.
void LetGoOfEverything() {
    CancelExtraFingers();
    State().ExtraPositions.clear();
    State().Finger.Cancel();
    State().Down = false;
    State().KeysDown.clear();
}

void Deliver(const WindowEvent& event) {
    if (event.ExtraFinger)
        return DeliverExtraFinger(event);
    switch (event.Type) {
    case Kind::PointerDown:
        return Press(ScreenPoint(event));
    case Kind::PointerMove:
        // The finger itself follows at the end of `RunFrame`, so ten moves in one frame cost it
        // one step.
        State().Position = ScreenPoint(event);
        return;
    case Kind::PointerUp:
        return Release(ScreenPoint(event));
    case Kind::Wheel:
        return Wheel(event);
    case Kind::KeyDown:
        return PressKey(event.Text);
    case Kind::KeyUp:
        std::erase(State().KeysDown, event.Text);
        return;
    case Kind::Text:
        return State().OnText.Invoke(event.Text);
    case Kind::FocusLost:
        return LetGoOfEverything();
    default:
        return;
    }
}

}

void Input::Push(WindowEvent event) {
    State().Queue.push_back(std::move(event));
}

void Input::RunFrame() {
    InputState& state = State();
    state.Pressed = state.Released = false;
    state.WheelScroll = {};
    state.KeysPressed.clear();
    if (!state.HandlersEnabled)
        state.Finger.Cancel();
    if (!state.HandlersEnabled || !state.MultiTouch)
        CancelExtraFingers();
    if (!state.MultiTouch)
        state.ExtraPositions.clear();
    // A tap asks several times what is under the finger; all of them see the frame that the player saw.
    const RenderSystem::SharedPlan sharing;
    // Events pushed during delivery land in the emptied queue and wait for the next frame.
    for (const WindowEvent& event : std::exchange(state.Queue, {}))
        RunGuarded([&] { Deliver(event); });
    // In a frame with a press the finger stays where it was pressed, unless a release moves it;
    // later moves reach it in the next frame.
    if (!state.Pressed)
        RunGuarded([&] { state.Finger.MoveTo(state.Position); });
}

// Drops the listeners of all four events as well, and puts both switches back to their defaults.
void Input::Reset() {
    State() = {};
}

// A press under way is cancelled at the next `RunFrame`, not here.
void Input::SetHandlersEnabled(bool enabled) {
    State().HandlersEnabled = enabled;
}

bool Input::AreHandlersEnabled() {
    return State().HandlersEnabled;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    State().MultiTouch = enabled;
}

bool Input::IsMultiTouchEnabled() {
    return State().MultiTouch;
}

Vec2 Input::PointerPosition() {
    return State().Position;
}

Vec2 Input::WheelScroll() {
    return State().WheelScroll;
}

std::vector<Vec2> Input::TouchPositions() {
    std::vector<Vec2> touches;
    if (State().Down)
        touches.push_back(State().Position);
    // Further fingers come in the order of their identities, not of their presses.
    for (const auto& [identity, position] : State().ExtraPositions)
        touches.push_back(position);
    return touches;
}

bool Input::IsPointerDown() {
    return State().Down;
}

bool Input::WasPointerPressed() {
    return State().Pressed;
}

bool Input::WasPointerReleased() {
    return State().Released;
}

Event<PointerEvent>& Input::OnPointerDown() {
    return State().OnPointerDown;
}

Event<PointerEvent>& Input::OnPointerUp() {
    return State().OnPointerUp;
}

bool Input::IsKeyDown(std::string_view key) {
    return Contains(State().KeysDown, key);
}

// Stays true for a key that was pressed and let go within the same frame, as a key-up only touches
// `KeysDown`.
bool Input::WasKeyPressed(std::string_view key) {
    return Contains(State().KeysPressed, key);
}

Event<std::string>& Input::OnKeyDown() {
    return State().OnKeyDown;
}

Event<std::string>& Input::OnText() {
    return State().OnText;
}

}
