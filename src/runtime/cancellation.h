#pragma once

#include "runtime/event.h"

#include <exception>

namespace Pelagrin {

/// Thrown by a wait that ended as cancelled. A task that ends with it is not logged as failed.
class OperationCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

namespace Detail {
struct CancellationState;
}

/// A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancelled() const;
    void ThrowIfCancelled() const;

    /// Runs the handler on cancellation: at once if the token already is cancelled.
    template <class Owner, class F>
    Subscription Register(Owner* owner, F handler) const {
        return Register(Callback<>(owner, std::move(handler)));
    }
    Subscription Register(const Callback<>& callback) const;

private:
    friend class CancellationSource;

    std::shared_ptr<Detail::CancellationState> _state;
};

/// Copies share one state. Dropping a source does not cancel it.
class CancellationSource {
public:
    /// The source is also cancelled by the given tokens.
    explicit CancellationSource(const CancellationToken& first, const CancellationToken& second = {});
    CancellationSource();

    CancellationToken Token() const { return _token; }
    bool IsCancelled() const { return _token.IsCancelled(); }
    void Cancel() const;
    /// Cancels the work in progress and answers the token for the work that replaces it.
    CancellationToken Restart(const CancellationToken& first = {}, const CancellationToken& second = {});

private:
    void LinkTo(const CancellationToken& parent) const;

    CancellationToken _token;
};

}
