#pragma once

#include "runtime/task.h"

/// Only the story's scenes load their timelines and areas piecemeal, so no scene has anything to wait for yet.
namespace Pelagrin::Game::SceneStreaming {

/// Until no `TimelineReferenceManager` of the scene is loading.
inline Task<> AwaitTimelineReferences() {
    return {};
}

/// Until every `ChunkGroup` that the `CameraObserver` sees is loaded.
inline Task<> AwaitVisibleChunkGroups() {
    return {};
}

inline void ReleaseChunkPreloadAwait() {}

}
