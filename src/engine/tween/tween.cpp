/*
 * Starts, configures and runs tweens. `Tween` and `Sequence` are handles on a shared state, and
 * their setters do nothing once it has ended. Each new state enters a list of running tweens and
 * an index by target; `TweenSystem::Update` advances those that run by themselves and afterwards
 * sweeps out the rest. A tween put into a sequence leaves that list and is driven by the
 * sequence's own time instead. User callbacks may start, end or insert tweens at almost any point,
 * so loops work on copies or by index.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_state.h"
#include "engine/tween/tween_system.h"

#include <cfloat>
#include <ranges>
#include <unordered_map>

namespace Pelagrin {

namespace {

using Detail::TweenState;
using StatePointer = std::shared_ptr<TweenState>;

// Allocated once and never deleted, so it can still be used while other statics are being
// destroyed.
std::vector<StatePointer>& Running() {
    static auto* running = new std::vector<StatePointer>;
    return *running;
}

/// The running tweens again, by the object each was started on and in the order they started, so that the tweens
/// of one object are found without a look at every other's: a level's end kills those of hundreds of tiles.
std::unordered_map<const Object*, std::vector<TweenState*>>& ByTarget() {
    static auto* byTarget = new std::unordered_map<const Object*, std::vector<TweenState*>>;
    return *byTarget;
}

// The index holds raw pointers that `Running()` keeps alive, so the two must change together. The
// returned reference points into the list, and the next tween tracked may invalidate it.
const StatePointer& Track(StatePointer state) {
    if (const Object* target = state->StartedOn())
        ByTarget()[target].push_back(state.get());
    return Running().emplace_back(std::move(state));
}

void Untrack(const TweenState& state) {
    const auto tweens = ByTarget().find(state.StartedOn());
    if (tweens == ByTarget().end())
        return;
    std::erase(tweens->second, &state);
    if (tweens->second.empty())
        ByTarget().erase(tweens);
}

// A nested tween fails this test, so updates and lookups by target pass it over and leave it to
// its sequence.
bool RunsByItself(const TweenState& state) {
    return !state.HasEnded() && !state.Nested;
}

// Writes one value through a function that `_begin` makes. `Relative` is read only when `Begin`
// runs, so it can still be set after the tween was created.
class ChangeState final : public TweenState {
public:
    ChangeState(Object* target, float seconds, Ease ease, std::function<Detail::TweenWriter(bool)> begin)
        : TweenState(target, seconds, ease), _begin(std::move(begin)) {}

private:
    void Begin() override { _write = _begin(Relative); }
    void Show(float progress, int pass) override {
        if (_write) {
            // The pass is added to the progress: a quarter into pass 2 is written as 2.25.
            _write(progress + static_cast<float>(pass));
        }
    }

    std::function<Detail::TweenWriter(bool)> _begin;
    Detail::TweenWriter _write;
};

// A timeline of tweens and callbacks sorted by start. `Show` plays it forwards and `GoBackTo`
// undoes what lies after an earlier time.
class SequenceState final : public TweenState {
public:
    explicit SequenceState(Object* target) : TweenState(target, 0, Ease::Linear) {}

    /// Where the last appended tween or pause began.
    float JoinTime = 0;

    void Insert(float time, const StatePointer& tween) {
        // Refuses tweens that have ended, those that already belong to a sequence, and the
        // sequence itself.
        if (!tween || !RunsByItself(*tween) || tween.get() == this) {
            return;
        }
        tween->Nested = true;
        // An endless tween would have no end to place on the timeline, so this must precede the
        // use of `TotalSeconds()`.
        if (tween->Loops == Tween::Endless) {
            tween->Loops = 1;
        }
        // At time 1, a delay of 0.5 and a total of 2 seconds give an item from 1.5 to 3.5. The
        // delay is read just here, so a later change doesn't move the item.
        Add({time + tween->Delay, time + tween->Delay + tween->TotalSeconds(), tween, {}});
    }
    void Insert(float time, Callback<> callback) { Add({time, time, nullptr, std::move(callback)}); }

private:
    // Either a tween in `Part` or, when that is null, a callback, which starts and ends at the
    // same time.
    struct Item {
        float Start;
        float End;
        StatePointer Part;
        Callback<> Call;
        bool Called = false;
    };

    void Add(Item item) {
        PassSeconds = std::max(PassSeconds, item.End);
        // Items with the same start stay in the order they were added.
        _items.insert(std::ranges::upper_bound(_items, item.Start, {}, &Item::Start), std::move(item));
    }

    void Show(float progress, int) override {
        // An ease that overshoots can't take the sequence beyond its ends.
        const float time = Clamp01(progress) * PassSeconds;
        // Stores the new time and compares it with the one shown before, which gives the
        // direction.
        if (time < std::exchange(_time, time)) {
            GoBackTo(time);
            return;
        }
        // By index and by copy: any callback may add to the sequence or kill it.
        for (size_t i = 0; i < _items.size() && _items[i].Start <= time && !HasLostTarget(); ++i) {
            if (const StatePointer part = _items[i].Part) {
                // Finished tweens are set to their end every time, so one that a long frame
                // skipped entirely still leaves its final value.
                part->Seek(time >= _items[i].End ? part->TotalSeconds() : time - _items[i].Start);
            } else if (!std::exchange(_items[i].Called, true)) {
                Callback<>(_items[i].Call)();
            }
        }
    }

    /// Latest first, so that of two tweens of one value the earlier has the last word.
    void GoBackTo(float time) {
        // Going from 2.5 back to 0.5 with tweens at 0 to 1 and 1 to 3 rewinds the second, then
        // seeks the first to 0.5. Callbacks after the new time may fire again; none fire on the
        // way back.
        for (Item& item : _items | std::views::reverse) {
            item.Called = item.Called && item.Start <= time;
            if (item.Part && item.Start > time) {
                item.Part->Rewind();
            } else if (item.Part && time < item.End) {
                item.Part->Seek(time - item.Start);
            }
        }
    }

    void Reset() override {
        _time = 0;
        // A time of 0 would count items that start at 0 as already begun, and neither rewind them
        // nor let their callbacks fire again.
        GoBackTo(-1);
    }

    void Release() override {
        // The list is emptied before the first kill, so a callback that reaches back into the
        // sequence can't disturb this loop.
        for (const Item& item : std::exchange(_items, {})) {
            if (item.Part) {
                item.Part->Kill();
            }
        }
    }

    std::vector<Item> _items;
    float _time = 0;
};

// The cast is valid only for the state of a `Sequence`, whose constructor makes a `SequenceState`.
SequenceState* Open(const StatePointer& state) {
    return state && !state->HasEnded() ? static_cast<SequenceState*>(state.get()) : nullptr;
}

// `type_identity_t` leaves the member alone to decide T, so the value may be anything that
// converts to it.
template <class T>
void Assign(const StatePointer& state, T TweenState::* member, std::type_identity_t<T> value) {
    if (state && !state->HasEnded()) {
        (*state).*member = std::move(value);
    }
}

// The result is a copy that shares ownership, so callers may kill or complete tweens whose
// callbacks change the index.
std::vector<StatePointer> StatesOf(Borrowed<Object> target) {
    std::vector<StatePointer> states;
    if (!target)
        return states;
    const auto tweens = ByTarget().find(target.Get());
    if (tweens == ByTarget().end())
        return states;
    for (TweenState* state : tweens->second) {
        // The index knows only addresses, and a new object may lie where a dead one did, so the
        // live target is compared too.
        if (state->Target().Get() == target.Get() && RunsByItself(*state))
            states.push_back(state->shared_from_this());
    }
    return states;
}

}

Tween Detail::StartTween(Borrowed<Object> target, float seconds, Ease ease, std::function<TweenWriter(bool)> begin) {
    // The empty handle accepts every further call and ignores it, so callers can chain setters
    // without a check.
    if (!target) {
        return {};
    }
    return Tween(Track(std::make_shared<ChangeState>(target.Get(), seconds, ease, std::move(begin))));
}

Tween Tween::SetEase(Curve ease) const {
    Assign(_state, &TweenState::Easing, std::move(ease));
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    Assign(_state, &TweenState::Delay, std::max(seconds, 0.0f));
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    // Any negative count means endless, and 0 becomes 1.
    Assign(_state, &TweenState::Loops, count < 0 ? Endless : std::max(count, 1));
    Assign(_state, &TweenState::Looping, type);
    return *this;
}

Tween Tween::SetTime(TimeKind time) const {
    Assign(_state, &TweenState::Clock, time);
    return *this;
}

Tween Tween::SetTimeScale(float scale) const {
    Assign(_state, &TweenState::TimeScale, scale);
    return *this;
}

Tween Tween::SetRelative() const {
    Assign(_state, &TweenState::Relative, true);
    return *this;
}

Tween Tween::OnStart(Callback<> callback) const {
    Assign(_state, &TweenState::OnStart, std::move(callback));
    return *this;
}

Tween Tween::OnUpdate(Callback<> callback) const {
    Assign(_state, &TweenState::OnUpdate, std::move(callback));
    return *this;
}

Tween Tween::OnStepComplete(Callback<> callback) const {
    Assign(_state, &TweenState::OnStepComplete, std::move(callback));
    return *this;
}

Tween Tween::OnComplete(Callback<> callback) const {
    Assign(_state, &TweenState::OnComplete, std::move(callback));
    return *this;
}

Tween Tween::OnKill(Callback<> callback) const {
    Assign(_state, &TweenState::OnKill, std::move(callback));
    return *this;
}

void Tween::Kill() const {
    if (_state) {
        _state->Kill();
    }
}

void Tween::Complete() const {
    if (_state) {
        _state->Complete();
    }
}

void Tween::Pause() const {
    Assign(_state, &TweenState::Paused, true);
}

void Tween::Play() const {
    Assign(_state, &TweenState::Paused, false);
}

bool Tween::IsActive() const {
    return _state && !_state->HasEnded() && !_state->HasLostTarget();
}

bool Tween::IsPlaying() const {
    // `FLT_MIN` lets a tween of no length count as playing until it ends, since 0 < 0 would be
    // false.
    return IsActive() && !_state->Paused && _state->Elapsed() < std::max(_state->TotalSeconds(), FLT_MIN);
}

float Tween::Duration() const {
    return _state ? _state->TotalSeconds() : 0;
}

float Tween::Elapsed() const {
    return _state ? _state->Elapsed() : 0;
}

Task<> Tween::Wait(CancellationToken token, OnCancel onCancel) const {
    if (_state && !_state->HasEnded()) {
        // The temporary copy keeps the state alive during the call, even if this handle goes away.
        return StatePointer(_state)->Wait(token, onCancel);
    }
    // There is nothing left to wait for, but a token that is already cancelled still counts if the
    // caller wants it to throw.
    return token.IsCancelled() && onCancel == OnCancel::Throw ? WhenCancelled(token) : Task<>();
}

Sequence::Sequence(Borrowed<Object> target) : Tween(Track(std::make_shared<SequenceState>(target.Get()))) {}

Sequence Sequence::Append(const Tween& tween) const {
    // The empty interval moves `JoinTime` to the current end. Appending 2 seconds, joining 3 and
    // appending 1 starts them at 0, 0 and 3.
    return AppendInterval(0).Join(tween);
}

Sequence Sequence::Join(const Tween& tween) const {
    return Open(_state) ? Insert(Open(_state)->JoinTime, tween) : *this;
}

Sequence Sequence::Insert(float time, const Tween& tween) const {
    if (SequenceState* sequence = Open(_state)) {
        sequence->Insert(time, tween._state);
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceState* sequence = Open(_state)) {
        // Must come before the sum grows, so that a following `Join` starts together with the
        // pause.
        sequence->JoinTime = sequence->PassSeconds;
        sequence->PassSeconds += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence Sequence::AppendCallback(Callback<> callback) const {
    // Leaves `JoinTime` alone, so a `Join` after it still goes with the last appended tween or
    // pause.
    return Open(_state) ? InsertCallback(_state->PassSeconds, std::move(callback)) : *this;
}

Sequence Sequence::InsertCallback(float time, Callback<> callback) const {
    if (SequenceState* sequence = Open(_state)) {
        sequence->Insert(time, std::move(callback));
    }
    return *this;
}

void Tweens::KillAll(Borrowed<Object> target) {
    std::ranges::for_each(StatesOf(target), &TweenState::Kill);
}

void Tweens::CompleteAll(Borrowed<Object> target) {
    std::ranges::for_each(StatesOf(target), &TweenState::Complete);
}

std::vector<Tween> Tweens::Of(Borrowed<Object> target) {
    std::vector<Tween> tweens;
    for (const StatePointer& state : StatesOf(target)) {
        tweens.emplace_back(state);
    }
    return tweens;
}

void TweenSystem::Update() {
    std::vector<StatePointer>& running = Running();
    // Tweens started during this loop wait for the next update, and the smaller bound covers a
    // callback that clears the list.
    for (size_t i = 0, count = running.size(); i < std::min(count, running.size()); ++i) {
        // The copy keeps the state alive even if its own callback empties the list.
        const StatePointer state = running[i];
        if (!RunsByItself(*state)) {
            continue;
        }
        try {
            if (state->HasLostTarget()) {
                state->Kill();
            } else if (!state->Paused) {
                state->Advance(FrameTime::Delta(state->Clock));
            }
        } catch (...) {
            LogCurrentException();
            // A tween that throws is ended, so it neither stops the others nor fails again in the
            // next frame.
            state->Kill();
        }
    }
    // Removal waits until the loop is over, so that indices hold. The index entry goes while the
    // state still exists.
    std::erase_if(running, [](const StatePointer& state) {
        if (RunsByItself(*state))
            return false;
        Untrack(*state);
        return true;
    });
}

void TweenSystem::Clear() {
    // The raw pointers go before the states they point to. The list is swapped out before its
    // states are destroyed, so code that runs then finds it empty.
    ByTarget().clear();
    std::exchange(Running(), {});
}

int TweenSystem::ActiveCount() {
    // Ended and newly nested tweens stay listed until the next sweep, so the list's size would be
    // too high.
    return static_cast<int>(
        std::ranges::count_if(Running(), [](const StatePointer& state) { return RunsByItself(*state); }));
}

}
