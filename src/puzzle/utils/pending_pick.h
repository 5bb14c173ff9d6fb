#pragma once

#include "runtime/task.h"

namespace Mahjong::Utils {

/// One of the waits that a turn races. Settling it resumes the turn, which may open the next pick within that call.
template <class T>
class PendingPick {
public:
    /// Cancels the pick before it. The new one ends as cancelled when the token fires.
    Task<T> Start(Object* owner, const CancellationToken& ct) {
        const Task<T> pick = Open();
        CancelWith(owner, ct);
        return pick;
    }
    /// The two halves of `Start`, for a source that may be ready in between.
    Task<T> Open() {
        Cancel();
        return _source.emplace().GetTask();
    }
    void CancelWith(Object* owner, const CancellationToken& ct) {
        if (_source)
            _cancellation = ct.Register(owner, [source = *_source] { source.TryCancel(); });
    }

    bool IsPending() const { return _source && !_source->IsDone(); }
    /// False when nobody is waiting. The value is not kept, as it may be this pick's own holder.
    bool Complete(T value) {
        _cancellation.Dispose();
        const auto source = std::exchange(_source, std::nullopt);
        return source && source->TrySet(std::move(value));
    }
    void Cancel() {
        _cancellation.Dispose();
        if (const auto source = _source)
            source->TryCancel();
    }

private:
    std::optional<CompletionSource<T>> _source;
    Subscription _cancellation;
};

}

namespace Mahjong {
using namespace Utils;
}
