#pragma once

#include "engine/input/input.h"
#include "puzzle/api/hooks.h"

namespace Mahjong::Hooks {

/// Lets two thumbs play, for the length of a session.
class MultiTouchHook : public APIHookBase, public virtual IDisposable {
public:
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override {
        Input::SetMultiTouchEnabled(true);
        return {};
    }
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override {
        Dispose();
        return {};
    }
    /// Also for a session that is cut short.
    void Dispose() override { Input::SetMultiTouchEnabled(false); }
};

}
