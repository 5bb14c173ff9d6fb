/*
 * Keeps the state that sources and tokens share, and passes a cancellation down from parents to
 * the sources linked to them. A linked source holds its parents strongly, while a parent's handler
 * knows the child only weakly, so the two do not keep each other alive. A state is cancelled once
 * and stays so; new work needs a new state, which `Restart` provides.
 */
#include "runtime/cancellation.h"

namespace Pelagrin {

struct Detail::CancellationState {
    bool Cancelled = false;
    Event<> OnCancelled;
    /// A link must hold even when nobody keeps the source in the middle of a chain.
    std::vector<std::shared_ptr<CancellationState>> Parents;
    std::vector<Subscription> Links;

    ~CancellationState() {
        for (Subscription& link : Links)
            link.Dispose();
    }

    // Takes the pointer by value, so the state outlives its handlers even if one of them drops the
    // last source.
    static void Cancel(std::shared_ptr<CancellationState> state) {
        if (!state || std::exchange(state->Cancelled, true))
            return;
        // The flag is already set and the handlers are moved out, so one that registers again
        // during this call runs at once.
        std::exchange(state->OnCancelled, {}).Invoke();
    }
};

bool CancellationToken::IsCancelled() const {
    return _state && _state->Cancelled;
}

void CancellationToken::ThrowIfCancelled() const {
    if (IsCancelled())
        throw OperationCancelled();
}

Subscription CancellationToken::Register(const Callback<>& callback) const {
    // A late handler has nothing left to wait for, so it runs inside this call and the
    // subscription returned is empty.
    if (IsCancelled())
        callback();
    else if (_state)
        return _state->OnCancelled.Subscribe(callback);
    return {};
}

CancellationSource::CancellationSource() {
    _token._state = std::make_shared<Detail::CancellationState>();
}

CancellationSource::CancellationSource(const CancellationToken& first, const CancellationToken& second)
    : CancellationSource() {
    LinkTo(first);
    LinkTo(second);
}

void CancellationSource::LinkTo(const CancellationToken& parent) const {
    if (!parent._state)
        return;
    std::weak_ptr<Detail::CancellationState> child = _token._state;
    _token._state->Parents.push_back(parent._state);
    _token._state->Links.push_back(
        parent.Register(Callback<>::Unowned([child] { Detail::CancellationState::Cancel(child.lock()); })));
}

void CancellationSource::Cancel() const {
    Detail::CancellationState::Cancel(_token._state);
}

CancellationToken CancellationSource::Restart(const CancellationToken& first, const CancellationToken& second) {
    CancellationSource next(first, second);
    // The new state is in place before the old one is cancelled, so a handler that asks this
    // source for a token gets the new one. `next` keeps this call's state even if such a handler
    // restarts the source again.
    std::exchange(*this, next).Cancel();
    return next.Token();
}

}
