/*
 * Passes the events of a session and its stages on to the analytics service. Stage reports also
 * need the session's payload, which OnSessionStarted keeps and PreSessionDispose lets go, so the
 * stage hooks must run between those two.
 */
#include "puzzle/hooks/analytics_hooks.h"

namespace Mahjong::Hooks {

namespace {

bool IsLost(SessionResultType type) {
    // Leaving counts as losing. A canceled result is neither lost nor a success, so it has a start
    // report but no end report.
    return type == SessionResultType::Failed || type == SessionResultType::Exit;
}

}

Task<> MahjongAnalyticsHooks::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    _cachedPayload = sessionPayload;
    _mahjongAnalyticService->TrackLevelStarted(*sessionPayload);
    return {};
}

Task<> MahjongAnalyticsHooks::OnStageStarted(Ref<StageResult> result, CancellationToken ct) {
    _mahjongAnalyticService->TrackChunkStarted(*_cachedPayload, *result);
    return {};
}

Task<> MahjongAnalyticsHooks::OnStageDone(Ref<StageResult> result, CancellationToken ct) {
    if (result->ResultType == SessionResultType::Success)
        _mahjongAnalyticService->TrackChunkCompleted(*_cachedPayload, *result);
    else if (IsLost(result->ResultType))
        _mahjongAnalyticService->TrackChunkFailed(*_cachedPayload, *result);
    return {};
}

Task<> MahjongAnalyticsHooks::OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) {
    // The session's end is reported from its result alone and does not use the cached payload.
    if (sessionResult->ResultType == SessionResultType::Success)
        _mahjongAnalyticService->TrackLevelCompleted(*sessionResult);
    else if (IsLost(sessionResult->ResultType))
        _mahjongAnalyticService->TrackLevelFailed(*sessionResult);
    return {};
}

Task<> MahjongAnalyticsHooks::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    // Otherwise the hook would keep the finished session's payload alive until the next one
    // starts.
    _cachedPayload = nullptr;
    return {};
}

}
