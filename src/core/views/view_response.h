#pragma once

#include "core/views/view.h"

namespace Pelagrin::Core::ViewSystem {

ENUM(ViewResponseType, Ok = 0, Other = 1, Cancel = 2);

/// What it captures must outlive the popup that hands it out: capture a `Ref`.
using AsyncAction = std::function<Task<>(CancellationToken)>;

/// A popup's outcome, which its controller writes into the input record for the opener to read.
template <class T>
struct ViewResponse {
    ViewResponseType Type = ViewResponseType::Ok;
    T Result{};
    AsyncAction ExitAction;

    static ViewResponse Ok(T result = {}) { return {ViewResponseType::Ok, std::move(result), {}}; }
    static ViewResponse Other(AsyncAction exitAction = {}) {
        return {ViewResponseType::Other, {}, std::move(exitAction)};
    }
    static ViewResponse Cancel() { return {ViewResponseType::Cancel, {}, {}}; }
};

}
