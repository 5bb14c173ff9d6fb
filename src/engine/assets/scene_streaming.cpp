/*
 * Holds a scene transition back, frame by frame, until timelines and the scenery in view have
 * loaded. The timeline wait sets a gate on a manager that is loading, and its preload then stays
 * suspended at the end until the release call opens that gate, so the release has to follow the
 * wait.
 */
#include "engine/assets/scene_streaming.h"

#include "engine/assets/area_loading.h"
#include "engine/assets/timeline_references.h"
#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"
#include "runtime/loop.h"

namespace Pelagrin::SceneStreaming {

namespace {

/// A chunk whose content never answers must not keep the curtain shut.
constexpr int MostFrames = 600;

Handle<TimelineReferenceManager> FirstLoading() {
    for (const Handle<TimelineReferenceManager>& manager : Scenes::FindAll<TimelineReferenceManager>(Search::All)) {
        if (manager->LoadInProcess()) {
            return manager;
        }
    }
    return nullptr;
}

bool VisibleChunksLoaded() {
    const Handle<CameraObserver> observer = Scenes::FindFirst<CameraObserver>();
    // Without an observer nothing counts as seen, so nothing is waited for.
    if (!observer) {
        return true;
    }
    const Rect seen = observer->UpdateRect();
    for (const Handle<ChunkGroup>& chunk : Scenes::FindAll<ChunkGroup>()) {
        if (!chunk->IsLoaded() && chunk->CalculateBounds().ToRect().Overlaps(seen)) {
            return false;
        }
    }
    return true;
}

}

Task<> AwaitTimelineReferences() {
    // Searched anew after each frame, since another manager may have begun to load meanwhile.
    for (Handle<TimelineReferenceManager> manager = FirstLoading(); manager; manager = FirstLoading()) {
        manager->SetupChunkPreloadAwait();
        co_await NextFrame();
    }
}

Task<> AwaitVisibleChunkGroups() {
    for (int frame = 0; !VisibleChunksLoaded(); ++frame) {
        // Reached after 600 waits, at frames 0 to 599.
        if (frame == MostFrames) {
            Diagnostics::Warning("The scenery in view did not finish loading; the scene opens without it.");
            co_return;
        }
        co_await NextFrame();
    }
}

void ReleaseChunkPreloadAwait() {
    for (const Handle<TimelineReferenceManager>& manager : Scenes::FindAll<TimelineReferenceManager>(Search::All)) {
        manager->ReleaseChunkPreloadAwait();
    }
}

}
