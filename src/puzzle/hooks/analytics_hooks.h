/*
 * Declares a hook that reports a session's course to analytics and remembers that session's
 * payload meanwhile.
 */
#pragma once

#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"

namespace Mahjong::Hooks {

/// Reports each level and each stage, which analytics calls a chunk.
class MahjongAnalyticsHooks : public APIHookBase {
public:
    int HookOrder() const override { return 0; }
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Inject<IMahjongAnalyticService> _mahjongAnalyticService;
    // Null outside a session. The stage hooks read it because they are handed just a StageResult;
    // it holds one session at a time.
    Ref<SessionPayload> _cachedPayload;
};

}
