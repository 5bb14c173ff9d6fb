#pragma once

#include "runtime/task.h"

/// What a scene transition waits for before it opens the curtain on a scene whose content loads piecemeal.
namespace Pelagrin::SceneStreaming {

/// Until no `TimelineReferenceManager` of the scene is loading; each that loads is held at its end meanwhile.
Task<> AwaitTimelineReferences();

/// Until every `ChunkGroup` that the `CameraObserver` sees is loaded.
Task<> AwaitVisibleChunkGroups();

/// Lets the held timelines go on.
void ReleaseChunkPreloadAwait();

}
