/*
 * Keeps scene content loaded around the areas that observers watch. The camera observer and the
 * playing preloader clips attach rectangles to the area loader, which compares them with the
 * bounds of its groups and tells each group to load or unload. A group passes a load on to the
 * chunks that the rectangle overlaps, and a chunk asks its wrappers as their user. Attaching and
 * detaching re-evaluate the groups at once, while the loads that this starts run on without being
 * awaited.
 */
#include "engine/assets/area_loading.h"

#include "runtime/loop.h"

namespace Pelagrin {

REGISTER_TYPE(ChunkGroup);
REGISTER_TYPE(GeneralAssetsGroup);
REGISTER_TYPE(AreaLoaderComponent);
REGISTER_TYPE(CameraObserver);
REGISTER_TYPE(AreaPreloaderPlayableAsset);
REGISTER_TYPE(AreaPreloaderPlayableTrack);

namespace {

// Keeps one entry for each observer: a second call replaces the rectangle. The pointer serves as a
// key and is never followed.
void Put(std::vector<std::pair<const IChunkObserver*, Rect>>& map, const IChunkObserver& observer, Rect rect) {
    for (auto& [key, value] : map) {
        if (key == &observer) {
            value = rect;
            return;
        }
    }
    map.emplace_back(&observer, rect);
}

void Drop(std::vector<std::pair<const IChunkObserver*, Rect>>& map, const IChunkObserver& observer) {
    std::erase_if(map, [&](const auto& entry) { return entry.first == &observer; });
}

/// Attaches its area while its clip plays, and ends it when the clip has run out or the graph has stopped.
class AreaPreloaderPlayableBehaviour final : public Playable, public IChunkObserver {
public:
    Rect PreloadArea;
    Box PreloadBounds;
    AreaPreloaderType AreaType = AreaPreloaderType::add;
    Handle<AreaLoaderComponent> AreaLoader;

private:
    // Attaching again each frame overwrites this clip's entry instead of adding one. The loader is
    // remembered because `OnPause` detaches from it.
    void ProcessFrame(const FrameData& frame) override {
        AreaLoader = frame.Binding.As<AreaLoaderComponent>();
        if (!AreaLoader) {
            return;
        }
        AreaType == AreaPreloaderType::add ? AreaLoader->Attach(*this, PreloadArea)
                                           : AreaLoader->AttachReduce(*this, PreloadArea);
    }

    void OnPause(const FrameData& frame) override {
        // A pause in the middle of the clip keeps the area.
        if (frame.Cause == PauseCause::GraphPaused || !AreaLoader) {
            return;
        }
        AreaType == AreaPreloaderType::add ? AreaLoader->Detach(*this) : AreaLoader->DetachReduce(*this);
    }
};

}

// Scales about the centre: X 0 and width 10 at scale 1.4 give X 0 + 5 - 7 = -2 and width 14, so
// the centre stays at 5.
Rect ScaleRect(const Rect& rect, float scale) {
    return {rect.X + (rect.Width * 0.5f - rect.Width * scale * 0.5f),
            rect.Y + (rect.Height * 0.5f - rect.Height * scale * 0.5f), rect.Width * scale, rect.Height * scale};
}

Rect BoundsListToRect(const std::vector<Box>& bounds) {
    if (bounds.empty()) {
        return {};
    }
    // Starts from the first box, since a union with a zero rectangle would pull in the origin.
    Rect all = bounds.front().ToRect();
    for (const Box& box : bounds) {
        all = all.Union(box.ToRect());
    }
    return all;
}

void ChunkGroup::WhenCreated() {
    if (_wrappers.empty()) {
        RefreshGroup();
    }
}

void ChunkGroup::RefreshGroup() {
    _wrappers = GetComponentsInChildren<AssetWrapper>(Search::Active);
}

// A call during a running load returns at once without waiting for it, so its end does not prove
// that the chunk is loaded.
Task<> ChunkGroup::Load() {
    if (!_loaderTask.IsDone()) {
        co_return;
    }
    _loaderTask = LoadAll();
    co_await _loaderTask;
}

Task<> ChunkGroup::LoadAll() {
    // The loads are all begun before the first is awaited, so that they overlap instead of running
    // one by one.
    std::vector<Task<Handle<Node>>> loads;
    for (const Handle<AssetWrapper>& wrapper : _wrappers) {
        if (wrapper) {
            loads.push_back(wrapper->LoadAsset(Handle<IWrapperUser>(this)));
        }
    }
    for (Task<Handle<Node>>& load : loads) {
        co_await load;
    }
    _isLoaded = true;
}

void ChunkGroup::Unload() {
    if (!_isLoaded) {
        return;
    }
    for (const Handle<AssetWrapper>& wrapper : _wrappers) {
        if (wrapper) {
            // Leaves as this chunk's user only; a wrapper with other users keeps its content.
            wrapper->UnloadAsset(*this);
        }
    }
    _isLoaded = false;
}

Box ChunkGroup::CalculateBounds() {
    std::optional<Box> bounds;
    for (const Handle<AssetWrapper>& wrapper : _wrappers) {
        if (wrapper) {
            bounds = bounds ? bounds->Encapsulate(wrapper->Bounds()) : wrapper->Bounds();
        }
    }
    return bounds.value_or(Box{});
}

void GeneralAssetsGroup::WhenCreated() {
    if (_assetsGroups.empty()) {
        RefreshGroup();
    }
}

void GeneralAssetsGroup::RefreshGroup() {
    _assetsGroups = GetComponentsInChildren<ChunkGroup>(Search::Active);
}

Rect GeneralAssetsGroup::GetRect() {
    std::vector<Box> bounds;
    for (const Handle<ChunkGroup>& chunk : _assetsGroups) {
        if (chunk) {
            bounds.push_back(chunk->CalculateBounds());
        }
    }
    return BoundsListToRect(bounds);
}

Task<> GeneralAssetsGroup::LoadGroups(Rect targetRect, bool ignoreRect) {
    _isChunksLoaded = false;
    std::vector<Task<>> loads;
    for (const Handle<ChunkGroup>& chunk : _assetsGroups) {
        if (chunk && !ignoreRect && chunk->CalculateBounds().ToRect().Overlaps(targetRect)) {
            loads.push_back(chunk->Load());
        }
    }
    for (Task<>& load : loads) {
        co_await load;
    }
    _isChunksLoaded = true;
}

void GeneralAssetsGroup::UnloadGroups() {
    for (const Handle<ChunkGroup>& chunk : _assetsGroups) {
        if (chunk) {
            chunk->Unload();
        }
    }
}

void GeneralAssetsGroup::UnloadGroups(Rect targetRect, bool ignoreRect) {
    for (const Handle<ChunkGroup>& chunk : _assetsGroups) {
        if (chunk && !ignoreRect && !chunk->CalculateBounds().ToRect().Overlaps(targetRect)) {
            chunk->Unload();
        }
    }
}

void AreaLoaderComponent::Attach(const IChunkObserver& observer, Rect rect) {
    Put(_chunkObservers, observer, rect);
    AreaUpdate();
}

void AreaLoaderComponent::Detach(const IChunkObserver& observer) {
    Drop(_chunkObservers, observer);
    AreaUpdate();
}

void AreaLoaderComponent::AttachReduce(const IChunkObserver& observer, Rect rect) {
    Put(_chunkReduceObservers, observer, rect);
    AreaUpdate();
}

void AreaLoaderComponent::DetachReduce(const IChunkObserver& observer) {
    Drop(_chunkReduceObservers, observer);
    AreaUpdate();
}

// A reduce area wins over the observers and counts for the whole group: if the group spans X 0 to
// 100, a reduce rectangle over 80 to 90 that also meets it in Y unloads a chunk at 0 to 10 too.
// Otherwise each overlapping observer loads the chunks under its own rectangle, and chunks it has
// left stay until no observer overlaps the group.
void AreaLoaderComponent::AreaUpdate() {
    for (const Handle<GeneralAssetsGroup>& group : _generalAssetsGroups) {
        if (!group) {
            continue;
        }
        const Rect area = group->GetRect();
        const bool reduced =
            std::ranges::any_of(_chunkReduceObservers, [&](const auto& entry) { return entry.second.Overlaps(area); });
        bool inRange = false;
        for (const auto& [observer, rect] : _chunkObservers) {
            if (rect.Overlaps(area)) {
                inRange = true;
                if (!reduced) {
                    group->LoadGroups(rect, false);
                }
            }
        }
        if (!inRange || reduced) {
            group->UnloadGroups();
        }
    }
}

bool AreaLoaderComponent::ChunksLoaded() const {
    return std::ranges::all_of(_generalAssetsGroups,
                               [](const auto& group) { return !group || group->IsChunksLoaded(); });
}

void AreaLoaderComponent::WhenStarted() {
    if (_generalAssetsGroups.empty()) {
        _generalAssetsGroups = GetComponentsInChildren<GeneralAssetsGroup>(Search::Active);
    }
    AreaUpdate();
    UpdateAgainNextFrame();
}

Task<> AreaLoaderComponent::UpdateAgainNextFrame() {
    // Evaluates once more a frame after the start, with the bounds as they are then. The token
    // ties the wait to the component's life.
    co_await NextFrame(DestroyToken());
    AreaUpdate();
}

void CameraObserver::WhenCreated() {
    _startCameraPosition = GetNode().Position();
    m_camera = GetComponent<Camera>();
    UpdateRect();
}

void CameraObserver::Update() {
    UpdateRect();
}

Rect CameraObserver::CameraWorldRect() const {
    if (!m_camera) {
        return {};
    }
    const Vec3 min = m_camera->ViewportToWorld({0, 0});
    const Vec3 max = m_camera->ViewportToWorld({1, 1});
    // Sorts the corners on each axis, because a turned or mirrored camera can give the viewport's
    // first corner the larger coordinate.
    return Rect::FromMinMax(glm::min(Vec2(min), Vec2(max)), glm::max(Vec2(min), Vec2(max)));
}

// Compares with the stored rectangle, not with the last frame, so slow drift adds up: at 3 units a
// frame the distances are 3, 6 and 9, and the third passes the limit of 8. Shrinking must exceed 2
// on both axes: from 28 by 14 down to 25 by 11 counts, down to 25 by 13 does not.
Rect CameraObserver::UpdateRect() {
    const Rect next = ScaleRect(CameraWorldRect(), CAMERA_AREA_SCALE);
    const Rect& stored = _previousCameraRect;
    const bool moved = glm::distance(next.Min(), stored.Min()) > DeadPositionArea;
    const bool shrunk = stored.Width > next.Width + DeadSizeArea && stored.Height > next.Height + DeadSizeArea;
    if (moved || shrunk) {
        _previousCameraRect = next;
        if (mAreaLoaderComponent) {
            mAreaLoaderComponent->Attach(*this, _previousCameraRect);
        }
    }
    return _previousCameraRect;
}

bool CameraObserver::CameraPositionChanged() const {
    const Vec3 moved = GetNode().Position() - _startCameraPosition;
    // The squared limit of 1e-10 is a distance of 0.00001. It is measured from the position at
    // creation, so a camera that has come back counts as unmoved.
    return glm::dot(moved, moved) >= 1e-10f;
}

Ref<Playable> AreaPreloaderPlayableAsset::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) {
    const Ref<AreaPreloaderPlayableBehaviour> behaviour = Make<AreaPreloaderPlayableBehaviour>();
    // The values are copied, so a later change to the asset does not reach a playable already
    // made. The loader comes from the track's binding as frames are processed.
    behaviour->PreloadArea = PreloadArea.ToRect();
    behaviour->PreloadBounds = PreloadArea;
    behaviour->AreaType = AreaType;
    return behaviour;
}

}
